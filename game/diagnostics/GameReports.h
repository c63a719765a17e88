#pragma once
// The two kinds of usage report: a launch of the game and the end of a level.

#include <string>

#include "game/diagnostics/ReportData.h"

class GameLanuchReport : public ReportData {
public:
    ReportType GetReportType() const override { return ReportType::GameLanuch; }
    // The collector's older readers expect this marker of 34 ones.
    std::string GetBodyData() const override { return std::string(34, '1'); }
};

class GameResultReport : public ReportData {
public:
    ReportType GetReportType() const override { return ReportType::GameResult; }
    std::string GetBodyData() const override { return {}; }
};
