/*
 * Passes labels to the installed Graphics, and only during the OnGUI pass; the short Label form
 * fills in the default style and calls the full one.
 */
#include "engine/ui/GUI.h"

#include "engine/core/Debug.h"
#include "engine/ui/UiModule.h"

GUIStyle GUI::DefaultLabelStyle() {
    GUIStyle style;
    style.size = 18;
    style.align = TextAlign::UpperLeft;
    style.color = Color::White();
    style.wrap = true;
    return style;
}

void GUI::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, DefaultLabelStyle());
}

void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
    UiModule* ui = UiModule::Current();
    if (!ui || !ui->InGuiPass()) {
        // Asked only when a UI module exists; without one the call is dropped silently.
        if (ui && ui->FirstStrayGuiCall()) {
            Debug::LogWarning("GUI.Label called outside OnGUI: \"{0}\" not drawn", text);
        }
        return;
    }
    if (Graphics* g = Graphics::Installed(); g && g->Draws()) g->DrawText(text, rect, style);
}
