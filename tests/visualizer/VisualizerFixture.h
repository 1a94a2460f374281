// A visualizer wired to a fake audio chain, and signals shaped for its analysis.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FakeAudio.h"
#include "Visualizer.h"

class VisualizerFixture : public ::testing::Test {
protected:
    // A visualizer on the fake chain, initialised (the device opened) but not started.
    std::unique_ptr<Visualizer> MakeVisualizer() {
        auto visualizer = MakeVisualizerOnFakeAudio();
        visualizer->Initialize();
        return visualizer;
    }
    // A visualizer on the fake chain, neither initialised nor started.
    std::unique_ptr<Visualizer> MakeVisualizerOnFakeAudio() {
        auto visualizer = std::make_unique<Visualizer>();
        std::shared_ptr<FakeAudioSource> source = m_source;
        visualizer->SetEnumeratorFactory([source](IMMDeviceEnumerator** enumerator) {
            *enumerator = NewFakeEnumerator(source);
            return S_OK;
        });
        return visualizer;
    }

    // 256 history samples of a sine with `cycles` periods over the history, each sample
    // repeated `repeat` times (the visualizer averages four values into one sample).
    static std::vector<float> Tone(int cycles, int repeat, float amplitude = 1.0f) {
        const double pi = 4.0 * std::atan(1.0);
        std::vector<float> values;
        for (int sample = 0; sample < 256; ++sample) {
            const float value = amplitude * static_cast<float>(std::sin(2.0 * pi * cycles * sample / 256.0));
            values.insert(values.end(), repeat, value);
        }
        return values;
    }

    std::shared_ptr<FakeAudioSource> m_source = std::make_shared<FakeAudioSource>();
};
