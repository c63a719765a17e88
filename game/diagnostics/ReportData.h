#pragma once
// A usage report: a JSON head that describes the device and the report's kind, and a body. The
// datagram text is the head, the four characters backslash r backslash n, and the body
// (UserReport builds and sends it).

#include <cstdint>
#include <string>

enum class ReportType : int32_t {
    GameLanuch = 101,
    GameResult = 102,
};

struct ReportHead {
    std::string systemInfo;
    int32_t reportType = 0;
};

class ReportData {
public:
    virtual ~ReportData() = default;
    virtual ReportType GetReportType() const = 0;
    virtual std::string GetBodyData() const = 0;

    // The application's version, the device's identifier, name and type, and the operating
    // system, joined by ",".
    std::string GetSystemInfo() const;
    // {"systemInfo":"...","reportType":101}: members in that order, no blanks.
    std::string GetHeadData() const;
};
