// The visualizer's analysis step on packets fed through the fake audio chain.
#include <algorithm>
#include <numeric>

#include "VisualizerFixture.h"

namespace {

class VisualizerAnalysisTest : public VisualizerFixture {};

TEST_F(VisualizerAnalysisTest, SilenceDecaysEveryLevelByAFifthPerStep) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizer();
    std::fill(std::begin(visualizer->m_levels), std::end(visualizer->m_levels), 1.0f);
    m_source->FeedValues(std::vector<float>(512, 0.0f), 64);
    visualizer->ProcessAudio();
    for (int column = 0; column < Visualizer::kColumns; ++column) {
        EXPECT_NEAR(visualizer->m_levels[column], 0.8f, 1e-5f) << "column " << column;
        EXPECT_NEAR(visualizer->ShownLevels()[column], 0.8f, 1e-5f) << "smoothing 1 shows the band level";
    }
    visualizer->ProcessAudio();
    EXPECT_NEAR(visualizer->m_levels[100], 0.64f, 1e-5f);
}

TEST_F(VisualizerAnalysisTest, ToneLightsItsBandsColumnsMost) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    for (int band : {6, 20, 40}) {
        auto visualizer = MakeVisualizer();
        visualizer->m_nAmplitude = 10;   // keeps the bands below the cap of 1.0
        m_source->FeedValues(Tone(band, 4), 64);
        visualizer->ProcessAudio();
        const float* levels = visualizer->m_levels;
        const int peak = static_cast<int>(std::max_element(levels, levels + Visualizer::kColumns) - levels);
        EXPECT_GE(peak, 4 * band - 1) << "band " << band;
        EXPECT_LE(peak, 4 * band + 4) << "band " << band;
        EXPECT_GT(levels[4 * band + 1], 0.0f);
        // The moving average of width 8 spreads the band over its neighbours but not far.
        EXPECT_GT(levels[4 * band + 8], 0.0f) << "band " << band;
        EXPECT_LT(levels[4 * band + 40], 0.25f * levels[peak]) << "band " << band;
        EXPECT_LT(levels[std::max(0, 4 * band - 40)], 0.25f * levels[peak]) << "band " << band;
    }
}

struct SmoothingCase {
    float smoothing;
    float shownAfterOneStep;   // starting from 0 towards a level of 0.8
};

TEST_F(VisualizerAnalysisTest, SmoothingMovesTheShownLevelsTowardsTheBands) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    for (const SmoothingCase c : {SmoothingCase{1.0f, 0.8f}, SmoothingCase{0.5f, 0.4f}, SmoothingCase{0.0f, 0.0f}}) {
        auto visualizer = MakeVisualizer();
        visualizer->m_fSmoothing = c.smoothing;
        std::fill(std::begin(visualizer->m_levels), std::end(visualizer->m_levels), 1.0f);
        visualizer->ProcessAudio();
        EXPECT_NEAR(visualizer->ShownLevels()[77], c.shownAfterOneStep, 1e-5f) << "smoothing " << c.smoothing;
    }
}

TEST_F(VisualizerAnalysisTest, BlockAveragingGivesEachBlockItsMean) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizer();
    visualizer->m_nAverageKind = 0;
    visualizer->m_nDecay = 100;
    std::iota(std::begin(visualizer->m_levels), std::end(visualizer->m_levels), 0.0f);
    for (float& level : visualizer->m_levels) level /= 1000.0f;
    visualizer->ProcessAudio();
    // Each band first gives its four columns the level of its first: columns 8-15 hold
    // 0.008 and 0.012, and the block's mean is 0.010.
    for (int column = 8; column < 16; ++column) EXPECT_NEAR(visualizer->m_levels[column], 0.010f, 1e-6f);
    // The last eight columns (0.248 and 0.252) get their mean.
    EXPECT_NEAR(visualizer->m_levels[255], 0.250f, 1e-6f);
}

}  // namespace
