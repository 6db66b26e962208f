/*
 * Reads, appends to and writes files through POSIX descriptors, and checks beforehand whether an
 * output path can be used. Reads gather chunks up to a limit, writes loop until the text is used
 * up, and both retry a call that a signal interrupted. Failures come back as false or nullopt, in
 * several functions with a reason built from errno. OutputFile keeps its descriptor and its first
 * error across Open, Write and Close, which WriteWholeFile runs in that order.
 */
#include "platform/FileIo.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstring>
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
        // The signal came before any byte was read, so trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        // The limit is tested before the append, on bytes really read and not on the size fstat
        // gave, since a file can grow meanwhile. With maxBytes 20000, a first read of 16384 fits
        // and a second of 4000 makes 20384, so the result is nullopt. Exactly maxBytes still
        // passes.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

bool AppendToFile(const std::filesystem::path& file, std::string_view text) {
    // With O_APPEND the system moves to the end of the file at every write, so text that others
    // appended meanwhile is not overwritten.
    Descriptor d{::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (d.fd < 0) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(d.fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may take only part of the text: if 6 of 10 bytes went out, the next turn sends
        // the other 4. When a later turn fails, the earlier part stays in the file.
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Unlike the overload without `error`, this one refuses only folders; a device or a pipe is read
// until it ends or passes maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes,
                                         std::string& error) {
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(d.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "it is a folder, not a file";
        return std::nullopt;
    }
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(d.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) return bytes;
        // Checked as it grows: a device such as /dev/zero never ends, and must not take all memory.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            // Shifting by 20 gives whole units of 1048576 bytes, rounded down: 67108864 becomes
            // 64.
            error = "it is larger than " + std::to_string(maxBytes >> 20) + " MB";
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

bool CheckWritable(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "it is a folder, not a file";
            return false;
        }
        // O_APPEND without O_CREAT or O_TRUNC: asks for write access and leaves the bytes as they are.
        Descriptor d{::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
        if (d.fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        return true;
    }
    // ENOENT alone leads on to the folder check, as the file may simply not exist yet. It also
    // covers a missing parent, which the next stat then reports.
    if (errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    // A bare name such as "out.txt" has an empty parent path, which stat would reject; the file
    // would land in the current folder, so that is the one checked.
    const std::filesystem::path parent = file.parent_path().empty() ? "." : file.parent_path();
    if (::stat(parent.c_str(), &st) != 0) {
        error = "its folder " + Quote(parent.string()) + " cannot be used: " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "its folder " + Quote(parent.string()) + " is not a folder";
        return false;
    }
    // Making an entry in a folder takes both write and search permission on it.
    if (::access(parent.c_str(), W_OK | X_OK) != 0) {
        error = "its folder " + Quote(parent.string()) + " is not writable: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool MakeWritableFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    // The error code does not decide the result; the stat below does. It is kept because it tells
    // best why the folder is missing.
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = "cannot make " + Quote(folder.string()) + ": " + (ec ? ec.message() : std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = Quote(folder.string()) + " is a file, not a folder";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in " + Quote(folder.string()) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Closes without reporting, so a caller who needs to know about lost bytes has to call Close()
// first.
OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads errno, so it must come straight after the failing call. It returns false so that callers
// can return its result directly.
bool OutputFile::Fail(const char* call) {
    if (error_.empty()) error_ = std::string(call) + ": " + std::strerror(errno);
    return false;
}

bool OutputFile::Open(const std::filesystem::path& file) {
    if (fd_ >= 0) ::close(fd_);
    error_.clear();
    // On failure this stores -1, so the number of the file closed above is not kept and closed a
    // second time.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0 || Fail("open");
}

bool OutputFile::Write(std::string_view text) {
    if (fd_ < 0) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail("write");
        if (n == 0) {
            // A write that returns 0 sets no errno; EIO gives Fail a reason to report, and
            // returning keeps the loop from spinning.
            errno = EIO;
            return Fail("write");
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool OutputFile::Close() {
    if (fd_ < 0) return error_.empty();
    const int fd = fd_;
    // Cleared before the close, so the destructor cannot close the same number again after another
    // open has been given it.
    fd_ = -1;
    // Some file systems (NFS, a full quota) report a lost write only here.
    if (::close(fd) != 0) return Fail("close");
    // An earlier failed Write still makes Close answer false, even when the close itself worked.
    return error_.empty();
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& error) {
    OutputFile out;
    // The first failure skips the remaining steps; after a failed Write the destructor closes the
    // file.
    const bool ok = out.Open(file) && out.Write(text) && out.Close();
    if (!ok) error = out.error();
    return ok;
}

} // namespace engine
