#pragma once
// Writes a chart drawing to a file: SVG text, or a PNG painted through the game's own renderer
// (the software renderer, DejaVu text and the PNG writer the screenshots use).
#include <iosfwd>
#include <string>
#include <vector>

namespace Tillwright::Chart {
struct BalanceReport;
struct Drawing;
}  // namespace Tillwright::Chart

namespace Tillwright::Desktop {

// Whether the file name ends in .svg or .png (either case).
bool IsChartFile(const std::string& path);
// By the file's extension. False with a message naming the file when it cannot be written.
bool WriteChart(const Chart::Drawing& drawing, const std::string& path, std::string* error);
bool WriteChartPng(const Chart::Drawing& drawing, const std::string& path, std::string* error);

// The chart of one report, or two side by side (before, after), into `path`; 0 when written,
// else 1 with the message on `err`.
int WriteReportChart(const std::vector<Chart::BalanceReport>& reports, const std::string& path, std::ostream& err);

}  // namespace Tillwright::Desktop
