#pragma once
// A drawing as SVG text, written by hand: every text escaped, bytes that are not UTF-8 or not
// allowed in XML replaced.
#include <string>
#include <string_view>

namespace Tillwright::Chart {

struct Drawing;

// The text with every byte that is not UTF-8, and every control character but tab and line
// breaks, replaced by U+FFFD.
std::string CleanText(std::string_view text);
// Clean text for XML content and attribute values.
std::string EscapeXml(std::string_view text);
std::string ToSvg(const Drawing& drawing);

}  // namespace Tillwright::Chart
