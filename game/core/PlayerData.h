#pragma once
// What the player has achieved in the current attempt at a level: score, bonus shots, the series
// of clearing shots and the ball budget. Every attempt starts with a fresh one.

class PlayerData {
public:
    explicit PlayerData(int limit) : surplusBall(limit), limitBall(limit) {}

    int Score() const { return score; }
    int Nice() const { return nice; }
    int Perfact() const { return perfact; }
    int Series() const { return series; }
    // Score per ball of the latest clearing shot.
    int LastRewardScore() const { return lastRewardScore; }
    // Balls dealt to the launcher so far.
    int UsedBall() const { return usedBall; }
    // Balls the player may still fire.
    int SurplusBall() const { return surplusBall; }
    int LimitBall() const { return limitBall; }
    // The revive has been offered in this attempt.
    bool IsLengthenLife() const { return isLengthenLife; }
    void SetIsLengthenLife(bool val) { isLengthenLife = val; }

    void AddSeries() { ++series; }
    void BreakSeries() { series = 0; }
    // Scores one clearing shot of `destoryCount` balls (the series already counts it); announces
    // OnScoreChange and, for a large group, OnPopupEffect with Nice or Perfact.
    void CalculateScore(int destoryCount);
    // One ball fired; announces OnSurplusChange.
    void LostSurplusBall();
    // More balls to fire and to be dealt (the revive gives 5); announces OnSurplusChange.
    void AddUseableBall(int val);
    void AddUsedBall() { ++usedBall; }

private:
    int score = 0;
    int nice = 0;
    int perfact = 0;
    int series = 0;
    int lastRewardScore = 0;
    int usedBall = 0;
    int surplusBall = 0;
    int limitBall = 0;
    bool isLengthenLife = false;
};
