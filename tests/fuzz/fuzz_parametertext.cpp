// Arbitrary program images through the parameter text export: the input is repeated to
// fill an image. Every image gives a text that GBK holds whole, in the export's shape: the
// header first, every line ended by CR LF, the empty line last, and as many lines as the
// echo mode asks for.

#include "FuzzSupport.h"

#include "device/ParameterText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Lines of the export with a single echo time; the dual echo mode adds two.
constexpr int LINES_SINGLE_ECHO = 103;

} // namespace

std::vector<FuzzInput> fuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    seeds.push_back({0});
    seeds.push_back({0xFF});
    seeds.push_back({2, 0, 1, 16, 0x13});
    seeds.push_back({1, 7, 0x10, 200, 45, 3});
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ProgramImage image{};
    if (size > 0)
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = data[i % size];

    for (bool chinese : {false, true}) {
        const QString text = ParameterText::text(image, chinese);
        FUZZ_CHECK(text.startsWith(QStringLiteral("参数项\t参数值\t\r\n")));
        FUZZ_CHECK(text.endsWith(QStringLiteral("\r\n\r\n")));
        const int lines = static_cast<int>(text.count(QStringLiteral("\r\n")));
        FUZZ_CHECK(lines == LINES_SINGLE_ECHO + (image[124] >= 2 ? 2 : 0));
        // No bare carriage return or line feed inside a line.
        FUZZ_CHECK(text.count(QLatin1Char('\r')) == lines && text.count(QLatin1Char('\n')) == lines);

        const QByteArray bytes = ParameterText::fileBytes(image, chinese);
        QStringDecoder decoder("GBK");
        const QString decoded = decoder.decode(bytes);
        FUZZ_CHECK(!decoder.hasError());
        FUZZ_CHECK(decoded == text);
    }
    return 0;
}
