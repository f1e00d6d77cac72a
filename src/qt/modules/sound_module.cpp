// The sound backend over QtMultimedia: a wave file at a time through an audio sink.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>
#include <cstring>

#include "platform/wave.h"
#include "qt/modules/module_api.h"

namespace jj::qt {

namespace {

// Larger files are no table sound; refusing them keeps a stray file from filling the memory.
constexpr qint64 kMaxWaveBytes = 64 << 20;
constexpr qint64 kBufferMicroseconds = 100'000;

// The samples of one sound, read once from the start, or round and round for a loop.
class SampleStream : public QIODevice {
 public:
  SampleStream(std::vector<std::uint8_t> samples, bool loop) : samples_(std::move(samples)), loop_(loop) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    return (loop_ ? static_cast<qint64>(samples_.size()) : static_cast<qint64>(samples_.size() - at_)) +
           QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 max) override {
    qint64 done = 0;
    while (done < max && !samples_.empty()) {
      if (at_ == samples_.size()) {
        if (!loop_) break;
        at_ = 0;
      }
      const auto n = std::min<qint64>(max - done, static_cast<qint64>(samples_.size() - at_));
      std::memcpy(data + done, samples_.data() + at_, static_cast<std::size_t>(n));
      at_ += static_cast<std::size_t>(n);
      done += n;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::vector<std::uint8_t> samples_;
  bool loop_;
  std::size_t at_ = 0;
};

}  // namespace

class SoundWorker final : public QObject, public SoundBackend {
 public:
  explicit SoundWorker(std::atomic<bool>* failed) : failed_(failed) {}
  // The sink reads the stream until it stops: it must stop before the stream goes.
  ~SoundWorker() override { Stop(); }
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  void Open() override {
    device_ = QMediaDevices::defaultAudioOutput();
    if (device_.isNull()) failed_->store(true);
  }

  void Play(const std::string& path, bool loop) override {
    Stop();
    if (failed_->load() || path.empty()) return;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWaveBytes) return;
    const QByteArray bytes = file.readAll();
    auto wave =
        ParseWave({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    if (!wave || wave->samples.empty()) return;
    QAudioFormat format;
    format.setSampleRate(wave->sampleRate);
    format.setChannelCount(wave->channels);
    format.setSampleFormat(wave->bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) return;
    stream_ = std::make_unique<SampleStream>(std::move(wave->samples), loop);
    stream_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device_, format);
    // Table sounds are short and must be heard at once: a tenth of a second of buffer, not the
    // server's default of most of a second.
    sink_->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
    sink_->setVolume(volume_);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State) {
      if (sink_ && (sink_->error() == QAudio::OpenError || sink_->error() == QAudio::FatalError)) failed_->store(true);
    });
    sink_->start(stream_.get());
  }

  void Stop() override {
    if (sink_) sink_->stop();
    sink_.reset();
    stream_.reset();
  }

  void SetVolume(double linear) override {
    volume_ = linear;
    if (sink_) sink_->setVolume(linear);
  }

 private:
  std::atomic<bool>* failed_;
  QAudioDevice device_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<SampleStream> stream_;
  double volume_ = 1.0;
};

}  // namespace jj::qt

extern "C" Q_DECL_EXPORT jj::qt::SoundBackend* jj_sound_backend_create_v1(std::atomic<bool>* failed) {
  return new jj::qt::SoundWorker(failed);
}
