// The command line: the input is split at NUL bytes into arguments. Every argument list is either
// accepted with sound values or refused with a message that is safe to print.
#include "app/CommandLine.h"
#include "platform/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string error;
    const std::optional<CommandLine> cl = ParseCommandLine(args, error);
    if (!cl) {
        if (error.empty()) std::abort();
        for (const char c : error) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) std::abort(); // a control byte would reach the terminal
        }
        return 0;
    }
    if (cl->windowWidth < 160 || cl->windowHeight < 160 || cl->windowWidth > 16384 ||
        cl->windowHeight > 16384)
        std::abort();
    if (cl->frames != -1 && cl->frames < 1) std::abort();
    for (const std::string* named : {&cl->dataDir, &cl->inputFile})
        for (const char c : engine::Printable(*named))
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
    return 0;
}
