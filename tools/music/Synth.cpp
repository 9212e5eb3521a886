// Synthesis: oscillators, envelopes, drums, echo and the mix.
//
//   Noise / Oscillator / Envelope / LowPass   the small building blocks
//   RenderNote / RenderDrum                   one event into a track (wrapping at the end)
//   ApplyEcho / Render                        track effects and the final mix
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace music {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kPeak = 0.89;  // about -1 dBFS

// A fixed-seed generator, so that every build renders the same file.
class Noise {
 public:
  // Zero would stay zero through the shifts and xors below, so a seed of 0 becomes 1.
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
  double Next() {  // -1 .. 1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state;
};

// Softens the jump where the phase wraps; t is the phase and dt its step per sample. The
// correction is 0 except within one step of the jump: it climbs from -1 at t = 0 to 0 at t = dt,
// and from 0 at 1 - dt towards 1 just before the wrap.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// One band-limited oscillator; phase runs 0..1.
class Oscillator {
 public:
  Oscillator(Wave wave, double fmRatio) : wave(wave), fmRatio(fmRatio) {}

  double Next(double frequency, double sampleRate, double fmDepth) {
    const double dt = frequency / sampleRate;
    double value = 0;
    switch (wave) {
      case Wave::Sine: value = std::sin(kTwoPi * phase); break;
      case Wave::Triangle: value = 1 - 4 * std::abs(phase - 0.5); break;
      // The bare ramp drops from 1 to -1 at the wrap; less the correction, it meets at 0 from both
      // sides, which reduces the aliasing of a hard edge.
      case Wave::Saw: value = 2 * phase - 1 - PolyBlep(phase, dt); break;
      case Wave::Square: {
        value = phase < 0.5 ? 1 : -1;
        value += PolyBlep(phase, dt);
        // The shift by half a cycle puts the falling edge, at phase 0.5, where PolyBlep expects a
        // jump; the sign is turned because this edge goes down.
        value -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        break;
      }
      case Wave::Organ: {
        const double p = kTwoPi * phase;
        // 1 + 0.5 + 0.25 + 0.12 = 1.87, so the four partials can't add up past 1.
        value = (std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p) + 0.12 * std::sin(4 * p)) / 1.87;
        break;
      }
      case Wave::Fm: {
        value = std::sin(kTwoPi * phase + fmDepth * std::sin(kTwoPi * modulatorPhase));
        // The modulator keeps a phase of its own: with a ratio that isn't whole, deriving it from
        // the carrier's wrapped phase would make it jump at each wrap.
        modulatorPhase = std::fmod(modulatorPhase + dt * fmRatio, 1.0);
        break;
      }
      case Wave::Pluck:
      case Wave::Kit: break;
    }
    phase += dt;
    if (phase >= 1) phase -= 1;
    return value;
  }

 private:
  Wave wave;
  double fmRatio;
  double phase = 0;
  double modulatorPhase = 0;
};

// Attack, decay, sustain while held, then release from wherever the level is.
class Envelope {
 public:
  Envelope(const Instrument& instrument, double heldSeconds) : instrument(instrument), held(heldSeconds) {}

  // Must be called with rising t: the last level reached while held is kept, and the release falls
  // from it. A note let go during its attack thus fades from where it was, without a jump.
  double At(double t) {
    if (t < held) {
      level = HeldLevel(t);
      return level;
    }
    if (instrument.release <= 0) return 0;
    const double r = (t - held) / instrument.release;
    return r >= 1 ? 0 : level * (1 - r) * (1 - r);
  }

 private:
  double HeldLevel(double t) const {
    if (t < instrument.attack) return t / instrument.attack;
    const double d = t - instrument.attack;
    if (instrument.decay <= 0 || d >= instrument.decay) return instrument.sustain;
    return 1 + (instrument.sustain - 1) * (d / instrument.decay);
  }

  const Instrument& instrument;
  double held;
  double level = 0;
};

// Two one-pole stages: a gentle 12 dB per octave slope.
class LowPass {
 public:
  // A cutoff of 0 or less gives a coefficient of 1, which lets the input through unchanged. 6000
  // Hz at a rate of 48000 gives 1 - exp(-0.785), about 0.54.
  LowPass(double cutoff, double sampleRate)
      : coefficient(cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / sampleRate) : 1) {}
  double Next(double x) {
    a += coefficient * (x - a);
    b += coefficient * (a - b);
    return b;
  }

 private:
  double coefficient;
  double a = 0, b = 0;
};

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds value at a position of the loop; past the end it wraps to the start.
void AddWrapped(std::vector<float>& track, std::size_t index, double value) {
  track[index % track.size()] += static_cast<float>(value);
}

// Models a plucked string: one period of noise goes round a loop, and each pass averages
// neighbouring samples, which wears away the high partials first and leaves a pitched tone that
// grows mellower.
void RenderPluck(const Instrument& instrument, double frequency, double heldSeconds, std::size_t start,
                 int sampleRate, Noise& noise, std::vector<float>& track) {
  // Cut to whole samples, so the pitch is approximate: 48000 / 440 = 109.09 gives 109. The minimum
  // of 2 leaves a neighbour to average with.
  const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(sampleRate / frequency));
  std::vector<double> line(period);
  for (double& v : line) v = noise.Next();
  Envelope envelope(instrument, heldSeconds);
  LowPass tone(instrument.cutoff, sampleRate);
  const auto samples = static_cast<std::size_t>((heldSeconds + instrument.release) * sampleRate);
  for (std::size_t n = 0, i = 0; n < samples; ++n) {
    const std::size_t next = (i + 1) % period;
    const double out = line[i];
    // line[next] holds the sample due right after this one, at the seam too, where slot 0 has
    // already been renewed. The factor takes a little off at each pass, so the string dies away
    // even without the envelope.
    line[i] = 0.5 * (line[i] + line[next]) * 0.996;
    i = next;
    AddWrapped(track, start + n, tone.Next(out) * envelope.At(static_cast<double>(n) / sampleRate));
  }
}

void RenderNote(const Instrument& instrument, const Event& event, double secondsPerBeat, int sampleRate, Noise& noise,
                std::vector<float>& track) {
  const double held = event.length * instrument.gate * secondsPerBeat;
  const auto start = static_cast<std::size_t>(std::llround(event.start * secondsPerBeat * sampleRate));
  // For the oscillator voices below, four notes sound at half strength each, which keeps a chord's
  // power near that of one note.
  const double chordScale = 1.0 / std::sqrt(static_cast<double>(event.pitches.size()));
  for (int pitch : event.pitches) {
    const double frequency = Frequency(pitch);
    if (instrument.wave == Wave::Pluck) {
      RenderPluck(instrument, frequency, held, start, sampleRate, noise, track);
      continue;
    }
    Oscillator main(instrument.wave, instrument.fmRatio);
    Oscillator wide(instrument.wave, instrument.fmRatio);
    const double detune = std::pow(2.0, instrument.detuneCents / 1200.0);
    Envelope envelope(instrument, held);
    LowPass filter(instrument.cutoff, sampleRate);
    const auto samples = static_cast<std::size_t>((held + instrument.release) * sampleRate);
    for (std::size_t n = 0; n < samples; ++n) {
      const double t = static_cast<double>(n) / sampleRate;
      const double level = envelope.At(t);
      // The depth is in semitones: 0.2 swings the frequency by about 1.2 % either way.
      const double vibrato =
          std::pow(2.0, instrument.vibratoDepth * std::sin(kTwoPi * instrument.vibratoRate * t) / 12.0);
      const double f = frequency * vibrato;
      const double fmDepth = instrument.fmIndex * level;  // brighter at the strike, mellower as it fades
      double value = main.Next(f, sampleRate, fmDepth);
      if (instrument.detuneCents != 0) value = 0.5 * (value + wide.Next(f * detune, sampleRate, fmDepth));
      AddWrapped(track, start + n, filter.Next(value) * level * chordScale);
    }
  }
}

void RenderDrum(Drum drum, std::size_t start, int sampleRate, Noise& noise, std::vector<float>& track) {
  const double rate = sampleRate;
  double previousNoise = 0;
  auto highNoise = [&] {  // the difference of white noise leans to the top
    const double n = noise.Next();
    const double high = n - previousNoise;
    previousNoise = n;
    return 0.5 * high;
  };
  switch (drum) {
    case Drum::Kick: {
      double phase = 0;
      for (std::size_t n = 0; n < static_cast<std::size_t>(0.45 * rate); ++n) {
        const double t = n / rate;
        // Falls from 130 Hz towards 45 Hz, passing about 76 Hz at 0.03 s. The phase is summed step
        // by step, because the sine of frequency times time gives the right pitch only while the
        // frequency is fixed.
        const double frequency = 45 + 85 * std::exp(-t / 0.03);
        phase += frequency / rate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.18);
        const double click = t < 0.004 ? noise.Next() * (1 - t / 0.004) * 0.3 : 0;
        AddWrapped(track, start + n, body + click);
      }
      break;
    }
    case Drum::Snare: {
      double phase = 0;
      LowPass soften(6000, rate);
      for (std::size_t n = 0; n < static_cast<std::size_t>(0.3 * rate); ++n) {
        const double t = n / rate;
        phase += 185 / rate;
        const double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.05) * 0.5;
        const double rattle = soften.Next(noise.Next()) * std::exp(-t / 0.09) * 0.7;
        AddWrapped(track, start + n, tone + rattle);
      }
      break;
    }
    case Drum::Hat:
    case Drum::OpenHat: {
      // The two hats differ only in this decay. The loop runs for six decay times, when exp(-6),
      // about 0.25 %, is left.
      const double decay = drum == Drum::Hat ? 0.025 : 0.14;
      for (std::size_t n = 0; n < static_cast<std::size_t>(decay * 6 * rate); ++n)
        AddWrapped(track, start + n, highNoise() * std::exp(-(n / rate) / decay) * 0.45);
      break;
    }
    case Drum::Clap: {
      LowPass soften(4500, rate);
      for (std::size_t n = 0; n < static_cast<std::size_t>(0.25 * rate); ++n) {
        const double t = n / rate;
        // three quick slaps, then the room
        const double burst = std::fmod(t, 0.011) < 0.006 && t < 0.033 ? 1.0 : 0.0;
        // The slaps start at 0, 11 and 22 ms and last 6 ms each; at 33 ms the tail sets in at full
        // level and dies away.
        const double level = t < 0.033 ? burst : std::exp(-(t - 0.033) / 0.07);
        AddWrapped(track, start + n, soften.Next(noise.Next()) * level * 0.6);
      }
      break;
    }
    case Drum::Shaker: {
      for (std::size_t n = 0; n < static_cast<std::size_t>(0.08 * rate); ++n) {
        const double t = n / rate;
        // The 10 ms rise outweighs the fade, so the level peaks at 10 ms, at about 0.67, instead
        // of at the start.
        const double level = std::min(1.0, t / 0.01) * std::exp(-t / 0.025);
        AddWrapped(track, start + n, highNoise() * level * 0.35);
      }
      break;
    }
  }
}

// Echo on the loop: the delay line reads across the seam, so a few rounds settle its tail.
void ApplyEcho(const Instrument& instrument, double secondsPerBeat, int sampleRate, std::vector<float>& track) {
  if (instrument.echoMix <= 0 || instrument.echoBeats <= 0) return;
  const std::size_t size = track.size();
  // A delay longer than the song wraps round. One of a whole number of loops becomes 0 and would
  // land on the dry sound itself, so no echo is added.
  const auto delay = static_cast<std::size_t>(instrument.echoBeats * secondsPerBeat * sampleRate) % size;
  if (delay == 0) return;
  std::vector<float> wet(size, 0);
  for (int round = 0; round < 4; ++round)
    for (std::size_t n = 0; n < size; ++n) {
      // Adding size first keeps the unsigned difference from going below zero. With size 8 and
      // delay 3, a spike at 6 echoes at 1, 4 and 7; the echo after that, at 2, appears only in the
      // second round, which reads the wet[7] left by the first.
      const std::size_t from = (n + size - delay) % size;
      wet[n] = static_cast<float>(track[from] + instrument.echoFeedback * wet[from]);
    }
  for (std::size_t n = 0; n < size; ++n) track[n] += static_cast<float>(instrument.echoMix * wet[n]);
}

}  // namespace

// Renders each instrument into a track of its own, as long as the loop, adds its echo and pans it
// into the stereo sum. The echo has to wait for all the instrument's events, since it reads the
// whole track.
StereoBuffer Render(const Score& score, int sampleRate) {
  StereoBuffer out;
  out.sampleRate = sampleRate;
  const double secondsPerBeat = score.SecondsPerBeat();
  const auto samples = static_cast<std::size_t>(std::llround(score.totalBeats * secondsPerBeat * sampleRate));
  out.left.assign(samples, 0);
  out.right.assign(samples, 0);

  for (std::size_t i = 0; i < score.instruments.size(); ++i) {
    const Instrument& instrument = score.instruments[i];
    std::vector<float> track(samples, 0);
    Noise noise(0x9E3779B9u + static_cast<std::uint32_t>(i) * 7919u);
    for (const Event& event : score.events[i]) {
      if (instrument.wave == Wave::Kit) {
        const auto start = static_cast<std::size_t>(std::llround(event.start * secondsPerBeat * sampleRate));
        RenderDrum(event.drum, start, sampleRate, noise, track);
      } else {
        RenderNote(instrument, event, secondsPerBeat, sampleRate, noise, track);
      }
    }
    ApplyEcho(instrument, secondsPerBeat, sampleRate, track);
    // Equal-power pan.
    const double angle = (std::clamp(instrument.pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
    // Cosine and sine keep the summed power of the two sides constant: pan -1 gives left 1 and
    // right 0, the middle about 0.707 each.
    const double gainLeft = std::cos(angle) * instrument.volume;
    const double gainRight = std::sin(angle) * instrument.volume;
    for (std::size_t n = 0; n < samples; ++n) {
      out.left[n] += static_cast<float>(track[n] * gainLeft);
      out.right[n] += static_cast<float>(track[n] * gainRight);
    }
  }

  float peak = 0;
  for (std::size_t n = 0; n < samples; ++n) peak = std::max({peak, std::abs(out.left[n]), std::abs(out.right[n])});
  // A silent score has no peak to divide by. One gain for both sides keeps the balance between
  // them.
  if (peak > 0) {
    const float gain = static_cast<float>(kPeak / peak);
    for (std::size_t n = 0; n < samples; ++n) {
      out.left[n] *= gain;
      out.right[n] *= gain;
    }
  }
  return out;
}

}  // namespace music
