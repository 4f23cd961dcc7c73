#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "cli/terminal_password.h"
#include "platform/error.h"

namespace cli {

using engine::crypto::SecretString;

namespace {

// What a signal at the prompt needs to give the terminal its echo back.
int g_terminal = -1;
termios g_saved;
volatile sig_atomic_t g_quiet = 0;

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreAndRaise(int sig) {
    if (g_quiet) tcsetattr(g_terminal, TCSANOW, &g_saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Echo off for as long as it lives, with the signal handlers that undo it.
class QuietTerminal {
public:
    explicit QuietTerminal(int fd) {
        if (tcgetattr(fd, &g_saved) != 0) return;
        g_terminal = fd;
        struct sigaction restore = {};
        restore.sa_handler = RestoreAndRaise;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i)
            sigaction(kRestoringSignals[i], &restore, &previous_[i]);
        // A suspended prompt would come back with its echo on.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGTSTP, &ignore, &previousStop_);
        termios quiet = g_saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        quiet.c_lflag |= ICANON;
        g_quiet = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        active_ = true;
    }
    ~QuietTerminal() {
        if (!active_) return;
        if (g_quiet) tcsetattr(g_terminal, TCSANOW, &g_saved);
        g_quiet = 0;
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i)
            sigaction(kRestoringSignals[i], &previous_[i], nullptr);
        sigaction(SIGTSTP, &previousStop_, nullptr);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

private:
    bool active_ = false;
    struct sigaction previous_[std::size(kRestoringSignals)];
    struct sigaction previousStop_;
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

std::optional<SecretString> ReadHiddenLine(const std::string& prompt) {
    const Descriptor tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0) throw platform::Error("パスワードを尋ねる端末を開けません");
    SecretString line;
    bool ended = false;
    {
        // Echo goes off (and what was typed ahead is dropped) before the
        // prompt shows, so that nothing typed in answer to it is echoed or lost.
        const QuietTerminal quiet(tty.get());
        // The progress line may stand where the prompt goes.
        WriteAll(tty.get(), "\r\x1b[K" + prompt);
        char c = 0;
        for (;;) {
            const ssize_t n = read(tty.get(), &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ended = line.empty();
                break;
            }
            if (c == '\n') break;
            line.push_back(c);
        }
        engine::crypto::Wipe(&c, 1);
    }
    WriteAll(tty.get(), "\n");
    if (ended) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace cli
