// The score bar: the count-up that closes a tenth of the gap a frame, the markers placed at
// their thresholds, and which marker lights when.
#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/hud/ScoreChange.h"
#include "game/ui/hud/StepCtrl.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

using ::testing::ElementsAre;

class ScoreChangeTest : public HudTest {
protected:
    // The display's score bar for a level with these thresholds, set up by its first frame.
    ScoreChange& Bar(std::vector<int32_t> stars, int markers = 3) {
        StartLevel(std::move(stars));
        RegisterHudTemplates();
        GameObject* hud = GameObject::Instantiate(Hud::TemplatePath);
        score = Hud::FindBelow(*hud, Hud::NameScore)->GetComponent<ScoreChange>();
        score->starList.resize(static_cast<size_t>(markers));
        Runner().RunFrames(1);
        return *score;
    }
    // Scores a shot of `balls` with the series at `series` (the defaults give
    // balls x (2 + balls + series)).
    void Shot(int balls, int series) {
        PlayerData& player = Runtime().PlayerData();
        player.BreakSeries();
        for (int i = 0; i < series; ++i)
            player.AddSeries();
        player.CalculateScore(balls);
    }
    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (const auto& marker : score->starList)
            lit.push_back(marker->GetComponent<StepCtrl>()->star->ActiveSelf());
        return lit;
    }
    std::string Label() const { return score->GetComponent<Text>()->text; }

    ScoreChange* score = nullptr;
};

TEST_F(ScoreChangeTest, CountsUpATenthOfTheGapEachFrameAndLandsOnTheScore) {
    ScoreChange& bar = Bar({1000, 2000, 3000});
    EXPECT_EQ(Label(), "0/3000");
    Shot(5, 4);  // 5 x 11 = 55
    ASSERT_EQ(Runtime().PlayerData().Score(), 55);
    std::vector<int> shown{bar.showScoreNum};  // the first step is taken at once
    while (bar.isChangeing) {
        Runner().RunFrames(1);
        shown.push_back(bar.showScoreNum);
    }
    EXPECT_THAT(shown, ElementsAre(5, 10, 14, 18, 21, 24, 27, 29, 31, 33, 35, 37, 38, 39, 40, 41,
                                   42, 43, 44, 45, 55, 55));
    EXPECT_EQ(Label(), "55/3000");
    EXPECT_FLOAT_EQ(bar.progressSld->value(), 55);
    EXPECT_EQ(bar.RunningTaskCount(), 0);
}

TEST_F(ScoreChangeTest, ScoreThatGrowsDuringTheCountUpIsReachedByTheSameTask) {
    ScoreChange& bar = Bar({1000, 2000, 3000});
    Shot(5, 4);
    Runner().RunFrames(3);
    Shot(5, 4);  // 110 now, while the first count-up runs
    EXPECT_EQ(bar.RunningTaskCount(), 1);
    Runner().RunUntil([&] { return !bar.isChangeing; }, 2);
    EXPECT_EQ(bar.showScoreNum, 110);
    EXPECT_EQ(Label(), "110/3000");
}

TEST_F(ScoreChangeTest, MarkersStandAtTheirThresholdsAlongTheBar) {
    ScoreChange& bar = Bar({0, 1500, 3000});
    std::vector<float> xs;
    for (const auto& marker : bar.starList)
        xs.push_back(marker->transform().LocalPosition().x);
    EXPECT_THAT(xs, ElementsAre(-140, 0, 140));
    EXPECT_FLOAT_EQ(bar.progressSld->maxValue(), 3000);
    EXPECT_THAT(Lit(), ElementsAre(false, false, false));
}

TEST_F(ScoreChangeTest, OneStepPastTwoThresholdsLightsOnlyTheHigherMarker) {
    ScoreChange& bar = Bar({10, 20, 400});
    Shot(10, 8);  // 200: the first step of 20 passes 10 and 20 at once
    EXPECT_EQ(bar.showScoreNum, 20);
    EXPECT_THAT(Lit(), ElementsAre(false, true, false));
    Runner().RunUntil([&] { return !bar.isChangeing; }, 2);
    EXPECT_THAT(Lit(), ElementsAre(false, true, false));
    // Past the top threshold the bar stays full while the label counts on.
    Shot(20, 3);  // 200 + 500
    Runner().RunUntil([&] { return !bar.isChangeing; }, 2);
    EXPECT_THAT(Lit(), ElementsAre(false, true, true));
    EXPECT_EQ(Label(), "700/400");
    EXPECT_FLOAT_EQ(bar.progressSld->normalizedValue(), 1);
}

TEST_F(ScoreChangeTest, ThresholdsBeyondTheMarkersLightTheLastMarker) {
    ScoreChange& bar = Bar({10, 20, 30, 40}, 2);
    EXPECT_FLOAT_EQ(bar.starList[1]->transform().LocalPosition().x, 0);
    Shot(20, 18);  // 800: the first step of 80 reaches all four thresholds
    EXPECT_THAT(Lit(), ElementsAre(false, true));
    EXPECT_EQ(bar.showStarNum, 4);
}

TEST_F(ScoreChangeTest, WithoutMarkersTheCountStillRuns) {
    ScoreChange& bar = Bar({10, 20, 30}, 0);
    Shot(3, 1);
    Runner().RunUntil([&] { return !bar.isChangeing; }, 2);
    EXPECT_EQ(bar.showScoreNum, 18);
    EXPECT_EQ(bar.showStarNum, 1);
}

TEST_F(ScoreChangeTest, AHiddenBarCountsAgainWhenShown) {
    ScoreChange& bar = Bar({1000, 2000, 3000});
    Shot(5, 4);
    Runner().RunFrames(2);
    bar.gameObject().SetActive(false);  // the count-up task ends with it
    EXPECT_FALSE(bar.isChangeing);
    bar.gameObject().SetActive(true);
    Shot(5, 4);
    Runner().RunUntil([&] { return !bar.isChangeing; }, 2);
    EXPECT_EQ(bar.showScoreNum, 110);
}

}  // namespace
}  // namespace hudfix
