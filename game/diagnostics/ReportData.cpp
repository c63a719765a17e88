#include "game/diagnostics/ReportData.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"

std::string ReportData::GetSystemInfo() const {
    return Application::Version() + "," + SystemInfo::DeviceUniqueIdentifier() + "," +
           SystemInfo::DeviceName() + "," +
           SystemInfo::DeviceTypeName(SystemInfo::GetDeviceType()) + "," +
           SystemInfo::OperatingSystem();
}

std::string ReportData::GetHeadData() const {
    const ReportHead head{GetSystemInfo(), static_cast<int32_t>(GetReportType())};
    // Ordered: the collector and older readers expect systemInfo first.
    nlohmann::ordered_json json;
    json["systemInfo"] = head.systemInfo;
    json["reportType"] = head.reportType;
    // A host name that is not UTF-8 must not stop the report; such bytes become U+FFFD.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
