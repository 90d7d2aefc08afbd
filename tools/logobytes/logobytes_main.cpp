// Prints the boot logo bytes the service dialog makes of a picture file, so that another
// program's conversion of the same file can be compared byte for byte.
#include "pages/setup/Dialogsec.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Reads a picture file through Dialogsec, converts it to the boot logo bitmap and writes that to
// standard output, either raw or as hex lines. Bad arguments exit with 2; an unreadable file or a
// failed write exits with 1.
int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--binary] PICTURE\n"
                 "  Prints the 1024 boot logo bytes of PICTURE as lowercase hex, one upload page\n"
                 "  (64 bytes) a line, as 'xxd -p -c 64' shows a file.\n"
                 "  --binary  write the 1024 bytes themselves instead\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const char *program = argc > 0 ? argv[0] : "orvex-logo-bytes";
    arguments.removeFirst();
    // --binary may stand anywhere and is removed before the check that exactly one argument
    // remains.
    const bool binary = arguments.removeAll(QStringLiteral("--binary")) > 0;
    // A lone argument starting with '-' is taken as an unknown option, never as a file name.
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-')))
        return usage(program);

    const QString fileName = arguments.first();
    const Dialogsec::PictureRead read = Dialogsec::readPicture(fileName);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Cannot read file %1: %2.").arg(fileName, read.error)));
        return 1;
    }

    const Dialogsec::LogoBitmap logo = Dialogsec::convertPicture(read.picture);
    if (binary) {
        if (std::fwrite(logo.data(), 1, logo.size(), stdout) != logo.size())
            return 1;
    } else {
        // Each printed line is one upload page; page*LOGO_PAGE_BYTES+i walks the bitmap in order.
        for (int page = 0; page < Dialogsec::LOGO_PAGE_COUNT; ++page) {
            for (int i = 0; i < Dialogsec::LOGO_PAGE_BYTES; ++i)
                std::printf("%02x", logo[static_cast<std::size_t>(page * Dialogsec::LOGO_PAGE_BYTES + i)]);
            std::printf("\n");
        }
    }
    // Flushing catches write errors still in stdout's buffer, so the exit status covers all
    // output.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
