// Fuzz driver for the settings file's text: whatever the bytes, the store reads what Qt's own reader
// (QSettings) reads, and a value it writes reads back, in both, with every other key as it was.
//
// With clang and libFuzzer (scripts/setup.sh --fuzz):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DNUMIVEX_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_ini_text
//   TMPDIR=/dev/shm build-fuzz/tests/fuzz_ini_text -dict=tests/fuzz/ini.dict -max_len=4096 corpus/
// Built without libFuzzer, it runs the inputs named on its command line once each.
// An input is the file's bytes, or a value to write, two NUL bytes, then the file's bytes. A failing input
// belongs in the table beside QSettings in tests/settings/tst_settings_store.cpp.

#include "settings/IniText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString Section = QStringLiteral("Settings");
const QString Key = QStringLiteral("Duration");
const QString FullKey = Section + QLatin1Char('/') + Key;

struct QtReading {
    QVariant value;  // of the one key asked for, as a program asks for it
    QVariantMap all; // every key and value, once all are listed
};

// How QSettings reads the bytes. A file of a new name each time: QSettings keeps what it read of a file and
// may take a rewritten one of the same size and time for unchanged.
QtReading qtReading(const QByteArray& text) {
    static QTemporaryDir folder;
    static int count = 0;
    const QString path = folder.filePath(QStringLiteral("fuzz-%1.ini").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    file.close();
    QtReading reading;
    reading.value = QSettings(path, QSettings::IniFormat).value(FullKey);
    {
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys()) {
            // A key with an empty part ("a//b") is listed, but asking for it asks for another ("a/b").
            if (key.contains(QLatin1String("//")) || key.startsWith(QLatin1Char('/')) ||
                key.endsWith(QLatin1Char('/')))
                continue;
            reading.all.insert(key, settings.value(key));
        }
    }
    QFile::remove(path);
    return reading;
}

// A value serialised in binary is the one kind the store reads as no text.
bool holdsBinaryValues(const QByteArray& text) {
    return text.contains("@Variant(") || text.contains("@DateTime(");
}

[[noreturn]] void fail(const char* what, const QByteArray& text, const QString& ours, const QString& qts) {
    std::fprintf(stderr, "%s\nfile: %s\nours: %s\nQSettings: %s\n", what, text.toHex(' ').constData(),
                 QStringView(ours).toUtf8().toHex(' ').constData(),
                 QStringView(qts).toUtf8().toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_ini_text";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QByteArrayView("\0\0", 2));
    const QString value = split >= 0 ? QString::fromUtf8(input.left(split)) : QStringLiteral("2026-12-12");
    const QByteArray text = split >= 0 ? input.mid(split + 2) : input;
    if (holdsBinaryValues(text) || holdsBinaryValues(value.toUtf8()))
        return 0;

    const QtReading before = qtReading(text);
    const QString ours = numivex::ini::value(text, Section, Key).value_or(QString());
    if (ours != before.value.toString())
        fail("read differently", text, ours, before.value.toString());

    const std::optional<QByteArray> written = numivex::ini::withValue(text, Section, Key, value);
    if (!written)
        return 0; // not written, the file stays as it was
    const QtReading after = qtReading(*written);
    if (numivex::ini::value(*written, Section, Key) != value)
        fail("not read back by the store", *written, value, QString());
    if (after.value.toString() != value)
        fail("not read back by QSettings", *written, value, after.value.toString());
    QVariantMap othersBefore = before.all;
    QVariantMap othersAfter = after.all;
    othersBefore.remove(FullKey);
    othersAfter.remove(FullKey);
    if (othersBefore != othersAfter)
        fail("other keys changed", *written, QString(), QString());
    return 0;
}

#if !defined(NUMIVEX_LIBFUZZER)
// Without libFuzzer: runs the inputs named on the command line once each.
int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray input = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                               size_t(input.size()));
    }
    return 0;
}
#endif
