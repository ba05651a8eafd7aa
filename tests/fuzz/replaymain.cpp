// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the fuzz target without libFuzzer, for compilers that have none: every seed file given,
// then a fixed number of inputs mutated from them by a seeded generator, so the run is bounded
// and repeatable.
//   fuzz_receive_replay [-runs=N] FILE_OR_DIRECTORY...

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                           size_t(input.size()));
}

QByteArray mutate(QByteArray input, const std::vector<QByteArray> &seeds, std::mt19937 &random)
{
    const int edits = 1 + int(random() % 8);
    for (int i = 0; i < edits; ++i) {
        const int at = input.isEmpty() ? 0 : int(random() % uint32_t(input.size()));
        switch (random() % 4) {
        case 0: // flip a byte
            if (!input.isEmpty())
                input[at] = char(random());
            break;
        case 1: // drop a few bytes
            input.remove(at, int(random() % 12));
            break;
        case 2: // splice in part of another seed
        {
            const QByteArray &other = seeds[random() % seeds.size()];
            const int from = other.isEmpty() ? 0 : int(random() % uint32_t(other.size()));
            input.insert(at, other.mid(from, int(random() % 40)));
            break;
        }
        default: // insert random bytes
            for (int n = int(random() % 8); n > 0; --n)
                input.insert(at, char(random()));
        }
    }
    return input;
}
} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    std::vector<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(argv[i] + 6);
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            for (const QString &name : QDir(path).entryList(QDir::Files, QDir::Name))
                files.append(QDir(path).filePath(name));
        } else {
            files.append(path);
        }
        for (const QString &file : qAsConst(files)) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                seeds.push_back(in.readAll());
        }
    }
    if (seeds.empty())
        seeds.emplace_back();

    for (const QByteArray &seed : seeds)
        run(seed);
    std::mt19937 random(705);
    for (long i = 0; i < runs; ++i)
        run(mutate(seeds[random() % seeds.size()], seeds, random));
    std::printf("%zu seeds and %ld mutated inputs: no finding\n", seeds.size(), runs);
    return 0;
}
