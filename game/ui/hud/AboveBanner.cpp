/*
 * Measures the banner in LateUpdate and offsets the element from the position saved in Start, so
 * successive lifts never add up.
 */
#include "game/ui/hud/AboveBanner.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/AdStage.h"

void AboveBanner::Start() {
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
        authored_ = rect->anchoredPosition();
    }
}

void AboveBanner::LateUpdate() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    float lift = 0;
    GameObject* banner = AdStage::BannerObject();
    RectTransform* bannerRect = banner ? banner->GetComponent<RectTransform>() : nullptr;
    const float pixels = rect->ScreenRect().height;
    // An element 50 units high that covers 100 pixels turns a 120-pixel banner into a lift of 60
    // units.
    if (bannerRect && pixels > 0) {
        // The banner's height in window pixels, in the canvas units the element is laid out in.
        lift = bannerRect->ScreenRect().height * rect->sizeDelta.y / pixels;
    }
    // With no banner the lift is 0, which restores the saved position.
    if (lift == lift_) return;
    lift_ = lift;
    rect->SetAnchoredPosition(authored_ + Vector2(0, lift));
}
