// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for reaction latency: a client that echoes every byte it reads from a serial port
// straight back, with nothing in between but poll, read and write. With --hello it first sends
// the identity request, so that a simulator waiting for a client to speak starts its pass.
//   bench_ptyecho PORT [--hello]

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s PORT [--hello]\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios settings {};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(fd, TCSANOW, &settings);
    if (argc == 3 && std::strcmp(argv[2], "--hello") == 0) {
        static const unsigned char identity[] = {0xFE, 0xFE, 0xA4, 0xE0, 0x19, 0x00, 0xFD};
        if (::write(fd, identity, sizeof identity) != sizeof identity)
            return 1;
    }
    char buffer[4096];
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0)
            return 1;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        if (::write(fd, buffer, size_t(n)) != n)
            return 1;
    }
}
