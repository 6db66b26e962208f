#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

/// Closes the descriptor when the scope ends, whichever way it ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes) {
    // Without O_NONBLOCK a FIFO put where a file belongs would block the open until a writer came.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) return std::nullopt;
    // Checked on the open descriptor, not the name, so that nothing can be swapped in between: a
    // device such as /dev/zero never ends, and a FIFO or socket is no file to read whole.
    struct stat info {};
    if (::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(d.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

bool AppendToFile(const std::filesystem::path& file, std::string_view text) {
    Descriptor d{::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (d.fd < 0) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(d.fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace engine
