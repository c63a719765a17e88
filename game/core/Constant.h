#pragma once
// Fixed names and numbers the parts of the game share: tags, layers, object, scene and page
// names, the number of levels, and the names of the usage report's settings.

class Constant {
public:
    Constant() = delete;

    static constexpr int MaxLevel = 110;

    // Tags: a ball in a slot, a ball on its way out, everything else.
    static constexpr const char* TagUntagged = "Untagged";
    static constexpr const char* TagFixedBall = "FixedBall";
    static constexpr const char* TagInvalid = "Invalid";

    static constexpr const char* LayerDefault = "Default";
    static constexpr const char* LayerBall = "Ball";
    static constexpr const char* LayerShooter = "Shooter";
    static constexpr const char* LayerBorder = "Border";
    static constexpr const char* LayerCharacter = "Character";

    // The board container settled balls are parented to, and the top border's object.
    static constexpr const char* NameMeshes = "Meshes";
    static constexpr const char* NameTopBorder = "TopBorder";

    // The usage report: the settings that hold the collector's address ("host" or "host:port"),
    // the legacy datagram's key and vector, the switch that allows sending, the datagram's format
    // ("sealed" or "legacy"), the collector's public key, and the collector's port.
    static constexpr const char* DataServer = "Constant.DataServer";
    static constexpr const char* AESKey = "Constant.AESKey";
    static constexpr const char* AESIV = "Constant.AESIV";
    static constexpr const char* UsageReports = "UsageReports";
    static constexpr const char* UsageReportsFormat = "UsageReports.Format";
    static constexpr const char* ReportPublicKey = "Constant.ReportPublicKey";
    static constexpr int DataPort = 8601;

    static constexpr const char* SceneLobby = "Lobby";
    static constexpr const char* SceneGame = "Game";
    // The empty first scene of a run that opens a level straight away: start-up runs on it, and
    // the first switch has nothing on screen to fade out of.
    static constexpr const char* SceneStart = "Start";

    // In-game panels shown and hidden through OnShowUI / OnHideUI.
    static constexpr const char* TargetStrip = "TargetStrip";
    static constexpr const char* ReliveStrip = "ReliveStrip";
    static constexpr const char* SuccessPage = "SuccessPage";
    static constexpr const char* FailurePage = "FailurePage";
};
