// One analysis step of the visualizer: the sample history through a window and a real
// FFT into 64 bands of four columns, averaged across columns and smoothed over time.
#include "Visualizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kValues = 2 * Visualizer::kColumns;  // 512 real values
constexpr int kPoints = kValues / 2;               // 256 complex points

// In-place forward radix-2 FFT of kPoints complex values stored as (re, im) pairs.
void ComplexFft(float* data) {
    const int n = kValues;
    for (int i = 0, j = 0; i < n; i += 2) {  // bit-reversal reordering
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int m = kPoints;
        while (m >= 2 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    const double pi = 4.0 * std::atan(1.0);
    for (int span = 2; span < n; span <<= 1) {  // butterflies, twiddles by recurrence
        const int step = span << 1;
        const double theta = -2.0 * pi / span;
        const double half = std::sin(0.5 * theta);
        const double wpr = -2.0 * half * half;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int m = 0; m < span; m += 2) {
            for (int i = m; i < n; i += step) {
                const int j = i + span;
                const double tr = wr * data[j] - wi * data[j + 1];
                const double ti = wr * data[j + 1] + wi * data[j];
                data[j] = static_cast<float>(data[i] - tr);
                data[j + 1] = static_cast<float>(data[i + 1] - ti);
                data[i] = static_cast<float>(data[i] + tr);
                data[i + 1] = static_cast<float>(data[i + 1] + ti);
            }
            const double next = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + next * wpi + wi;
        }
    }
}

// Forward real FFT of kValues values, scaled by 1/kValues. Packing: values 2k and 2k+1
// are the real and imaginary part of bin k (1-255), value 0 the zero-frequency term and
// value 1 the term at half the sampling rate.
void RealFft(float* data) {
    ComplexFft(data);
    float out[kValues];
    const double pi = 4.0 * std::atan(1.0);
    for (int k = 1; k < kPoints; ++k) {
        const int mirror = kPoints - k;
        const double zr = data[2 * k], zi = data[2 * k + 1];
        const double mr = data[2 * mirror], mi = -data[2 * mirror + 1];  // conjugate of the mirror
        const double evenRe = 0.5 * (zr + mr), evenIm = 0.5 * (zi + mi);
        // (z - mirror) / 2i
        const double oddRe = 0.5 * (zi - mi), oddIm = -0.5 * (zr - mr);
        const double angle = -2.0 * pi * k / kValues;
        const double wr = std::cos(angle), wi = std::sin(angle);
        out[2 * k] = static_cast<float>(evenRe + wr * oddRe - wi * oddIm);
        out[2 * k + 1] = static_cast<float>(evenIm + wr * oddIm + wi * oddRe);
    }
    out[0] = data[0] + data[1];
    out[1] = data[0] - data[1];
    for (int i = 0; i < kValues; ++i) data[i] = out[i] / static_cast<float>(kValues);
}

float Mean(const float* values, int first, int last) {
    float sum = 0.0f;
    for (int i = first; i <= last; ++i) sum += values[i];
    return sum / static_cast<float>(last - first + 1);
}

void BlockAverage(float* columns, int width) {
    const int n = Visualizer::kColumns;
    std::fill(columns, columns + width, Mean(columns, 0, width - 1));
    std::fill(columns + n - width, columns + n, Mean(columns, n - width, n - 1));
    for (int start = 0; start < n - width; start += width)
        std::fill(columns + start, columns + start + width, Mean(columns, start, start + width - 1));
}

void MovingAverage(float* columns, int width) {
    const int n = Visualizer::kColumns;
    for (int i = 0; i < width; ++i) {
        columns[i] = Mean(columns, 0, width + i);
        columns[n - 1 - i] = Mean(columns, n - 1 - width - i, n - 1);
    }
    for (int c = width; c <= n - 1 - width; ++c) {
        float sum = columns[c];
        for (int d = 1; d <= width; ++d) sum += columns[c - d] + columns[c + d];
        columns[c] = sum / static_cast<float>(2 * width + 1);
    }
}

}  // namespace

void Visualizer::ProcessAudio() {
    const float keep = static_cast<float>(m_nDecay) / 100.0f;
    for (float& level : m_levels) level *= keep;
    DrainCapture();
    Analyse();
}

void Visualizer::Analyse() {
    std::memcpy(m_work, m_history, sizeof m_work);
    const float* window = m_nWindowType == 1 ? m_hann : m_nWindowType == 2 ? m_hamming : m_nWindowType == 3 ? m_blackman : nullptr;
    if (window)
        for (int i = 0; i < kColumns; ++i) m_work[i] *= window[i];
    RealFft(m_work);
    m_work[0] = m_work[2];
    for (int i = 0; i < kColumns; ++i) m_work[i] *= m_ramp[i];

    for (int band = 0; band < kColumns / 4; ++band) {
        const float re = m_work[2 * band], im = m_work[2 * band + 1];
        const float magnitude = std::sqrt(re * re + im * im);
        const float level = std::min(1.0f, 0.5f * std::log10(1.1f * magnitude) + 0.9f * magnitude);
        float* columns = m_levels + 4 * band;
        if (level > columns[0]) columns[0] = level;
        if (columns[0] < 0.0f) columns[0] = 0.0f;
        columns[1] = columns[2] = columns[3] = columns[0];
    }

    // A width outside 1-127 would read past the columns: such a width averages nothing.
    const int width = m_nAverageWidth;
    if (width >= 1 && width < kColumns / 2) {
        if (m_nAverageKind == 0) BlockAverage(m_levels, width);
        else if (m_nAverageKind == 1) MovingAverage(m_levels, width);
    }

    for (int j = 0; j < kColumns; ++j) m_shown[j] += (m_levels[j] - m_shown[j]) * m_fSmoothing;
}
