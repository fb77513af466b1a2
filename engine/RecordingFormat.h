#pragma once

#include <cstdint>

// The format of a recording as the recording dialog chose it: channels,
// sample rate, bits per sample and the input connector. -1 means unset.
// A plain value; the workspace prepares one, the dialog fills it and
// AudioMix::startRecording reads it, all on the window thread.
class RecordingFormat {
 public:
  RecordingFormat() = default;
  RecordingFormat(std::int32_t channels, std::int32_t sampleRate, std::int32_t bitsPerSample,
                  std::int32_t connectorType)
      : channels_(channels), sampleRate_(sampleRate), bitsPerSample_(bitsPerSample), connectorType_(connectorType) {}

  void setChannels(std::int32_t channels) { channels_ = channels; }
  void setSampleRate(std::int32_t sampleRate) { sampleRate_ = sampleRate; }
  void setBitsPerSample(std::int32_t bitsPerSample) { bitsPerSample_ = bitsPerSample; }
  // The audio system's connector type of the input (8 microphone, 9 line),
  // handed to the recording device unchanged.
  void setConnectorType(std::int32_t connectorType) { connectorType_ = connectorType; }

  std::int32_t channels() const { return channels_; }
  std::int32_t sampleRate() const { return sampleRate_; }
  std::int32_t bitsPerSample() const { return bitsPerSample_; }
  std::int32_t connectorType() const { return connectorType_; }

 private:
  std::int32_t channels_ = -1;
  std::int32_t sampleRate_ = -1;
  std::int32_t bitsPerSample_ = -1;
  std::int32_t connectorType_ = -1;
};
