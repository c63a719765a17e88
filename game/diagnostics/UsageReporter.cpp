#include "game/diagnostics/UsageReporter.h"

#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/diagnostics/GameReports.h"
#include "game/diagnostics/UserReport.h"
#include "services/settings/Settings.h"

bool UsageReporter::Allowed() {
    return Settings::GetBool(Constant::UsageReports, false);
}

void UsageReporter::Start() {
    if (Allowed()) UserReport::SendReportData(GameLanuchReport());
}

void UsageReporter::OnEnable() {
    EngineProxy::OnShowUI.Add(this, &UsageReporter::ShowUICallback);
}

void UsageReporter::OnDisable() {
    EngineProxy::OnShowUI.Remove(this, &UsageReporter::ShowUICallback);
}

void UsageReporter::ShowUICallback(const std::string& uiName) {
    // A level ends on one of its two pages; the revive offer comes before the failure page.
    if (uiName != Constant::SuccessPage && uiName != Constant::FailurePage) return;
    if (Allowed()) UserReport::SendReportData(GameResultReport());
}
