/*
 * Plays WAV files and records sound through Qt Multimedia. For playback, openMedia checks and
 * opens the file, and a DecodedWavStream decodes it with libsndfile and converts it for a
 * QAudioSink that play creates and that pulls from the stream. playback_ goes from Closed to
 * Stopped on open, then to Playing and Paused, back to Stopped with a rewind, and to Closed on
 * close. For capture, startRecording begins the spool and starts a QAudioSource; drainCapture
 * converts each readyRead chunk to the recording format and appends it, and stopRecording drains
 * what is left and ends the spool. Sink and source are released through helpers that disconnect
 * them before stopping and deleting.
 */
#include "platform/qt_audio.h"

#include "audio/pcm_convert.h"
#include "audio/recording_spool.h"
#include "audio/wav_header.h"
#include "audio/wav_reader.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QDir>
#include <QIODevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace penlark {

namespace {

const char* errorName(QAudio::Error error)
{
    // Shown to the writer inside the failure messages, so in Chinese.
    switch (error) {
    case QAudio::NoError: return "没有错误";
    case QAudio::OpenError: return "声音设备无法打开，可能正被其他程序占用";
    case QAudio::IOError: return "声音设备读写出错";
    case QAudio::UnderrunError: return "声音数据没能及时送到设备";
    case QAudio::FatalError: return "声音设备出现严重错误";
    }
    // Reached only for values outside the listed cases.
    return "未知错误";
}

SampleKind kindOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return SampleKind::UInt8;
    case QAudioFormat::Int32: return SampleKind::Int32;
    case QAudioFormat::Float: return SampleKind::Float;
    // Any other sample format, Int16 included, counts as 16-bit.
    default: return SampleKind::Int16;
    }
}

PcmLayout layoutOf(const QAudioFormat& format)
{
    return {format.sampleRate(), format.channelCount(), kindOf(format.sampleFormat())};
}

QAudioFormat formatOf(int rate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

// The file's own rate and (up to two) channels in float or 16-bit when the device takes
// them, otherwise the device's own format; the stream converts either way.
QAudioFormat outputFormatFor(const QAudioDevice& device, int rate, int channels)
{
    // More than two channels asks for stereo: a 6-channel file tries 2 channels at its own rate,
    // first as float and then as 16-bit.
    const int wanted = std::clamp(channels, 1, 2);
    for (const auto sampleFormat : {QAudioFormat::Float, QAudioFormat::Int16}) {
        const QAudioFormat format = formatOf(rate, wanted, sampleFormat);
        if (device.isFormatSupported(format)) return format;
    }
    QAudioFormat preferred = device.preferredFormat();
    // An invalid preferred format falls back to 48 kHz stereo 16-bit.
    if (!preferred.isValid()) preferred = formatOf(48000, 2, QAudioFormat::Int16);
    return preferred;
}

} // namespace

// A WAV file decoded by libsndfile as the sink asks for it, converted to the sink's format.
// Reading never blocks for long: a few thousand frames at a time.
class DecodedWavStream final : public QIODevice {
public:
    // The decoder hands out float samples, so the converter goes from the file's rate and channels
    // as float to the output layout. buffer_ holds one chunk of 4096 frames times the channel
    // count.
    DecodedWavStream(SNDFILE* file, const SF_INFO& info, const PcmLayout& output)
        : file_(file),
          channels_(std::max(info.channels, 1)),
          converter_({info.samplerate, channels_, SampleKind::Float}, output),
          buffer_(static_cast<std::size_t>(kChunkFrames) * static_cast<std::size_t>(channels_))
    {
    }
    ~DecodedWavStream() override
    {
        // The stream owns the libsndfile handle and closes it after the device itself is closed.
        close();
        sf_close(file_);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        // While the file is unfinished, it reports kChunkFrames more bytes than are decoded, which
        // is an estimate rather than a count.
        return static_cast<qint64>(pending_.size() - at_) + (finished_ ? 0 : kChunkFrames) + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return finished_ && at_ == pending_.size(); }
    bool finished() const { return atEnd(); }

    // Back to the first sample, as after opening.
    void rewind()
    {
        sf_seek(file_, 0, SEEK_SET);
        // The converter is reset along with the seek so that no state from before the rewind
        // reaches the new output.
        converter_.reset();
        pending_.clear();
        at_ = 0;
        finished_ = false;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Decodes chunks until the request can be filled or the file ends, so near the end fewer
        // bytes come back and then 0. Once all pending bytes are read, the buffer is emptied so it
        // does not grow across a long file.
        const auto wanted = static_cast<std::size_t>(std::max<qint64>(maxSize, 0));
        while (pending_.size() - at_ < wanted && !finished_) decodeMore();
        const std::size_t count = std::min(wanted, pending_.size() - at_);
        std::memcpy(data, pending_.data() + at_, count);
        at_ += count;
        if (at_ == pending_.size()) {
            pending_.clear();
            at_ = 0;
        }
        return static_cast<qint64>(count);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr int kChunkFrames = 4096;

    void decodeMore()
    {
        // Dropping the prefix that has already been read keeps pending_ to unread bytes only, with
        // at_ back at 0.
        if (at_ > 0) {
            pending_.erase(0, at_);
            at_ = 0;
        }
        const sf_count_t frames = sf_readf_float(file_, buffer_.data(), kChunkFrames);
        // A count of 0 marks the end and a negative count an error; either one stops decoding
        // until rewind.
        if (frames <= 0) {
            finished_ = true;
            return;
        }
        // A full stereo chunk is 4096 × 2 × sizeof(float) bytes. pending_ is passed as the output
        // and keeps its unread bytes.
        converter_.convert(reinterpret_cast<const char*>(buffer_.data()),
                           static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_) * sizeof(float),
                           pending_);
    }

    SNDFILE* file_;
    int channels_;
    PcmConverter converter_;
    std::vector<float> buffer_;
    std::string pending_;
    std::size_t at_ = 0;
    bool finished_ = false;
};

QtAudio::QtAudio(QObject* parent) : QObject(parent) {}

QtAudio::~QtAudio()
{
    // Leaving while recording writes nothing; the spool goes with its folder.
    releaseSource();
    closeMedia();
}

// ---- Playback.

AudioResult QtAudio::openMedia(const std::filesystem::path& path)
{
    // Whatever was open is closed first, so a failure below leaves the state Closed.
    closeMedia();
    const WavCheck check = checkWavFile(path);
    if (!check.result.ok()) return check.result;

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return AudioResult::failure(AudioFault::NoDevice);

    // Opened without waiting and only as a regular file: the path may have become a named
    // pipe since it was checked, and opening one blocks until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    // A failed fstat and anything that is not a regular file both count as unreadable.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0) ::close(fd);
        return AudioResult::failure(AudioFault::FileUnreadable);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    // With SF_TRUE, libsndfile closes the descriptor when sf_close is called on the handle.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) return AudioResult::failure(AudioFault::Damaged, "文件内容无法解码");
    // A file with no channels or a zero rate is refused, since the rate is also the divisor of the
    // length below.
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        return AudioResult::failure(AudioFault::Damaged);
    }

    outputDevice_ = device;
    outputFormat_ = outputFormatFor(device, info.samplerate, info.channels);
    stream_ = std::make_unique<DecodedWavStream>(file, info, layoutOf(outputFormat_));
    stream_->open(QIODevice::ReadOnly);
    // The length in milliseconds is truncated: 441000 frames at 44100 Hz give 10000. An unknown or
    // zero frame count gives 0.
    mediaMilliseconds_ = info.frames > 0 ? static_cast<std::int64_t>(info.frames) * 1000 / info.samplerate : 0;
    playback_ = PlaybackState::Stopped;
    return AudioResult::success();
}

AudioResult QtAudio::play()
{
    switch (playback_) {
    case PlaybackState::Closed:
    case PlaybackState::Playing:
        return AudioResult::success();
    case PlaybackState::Paused:
        sink_->resume();
        playback_ = PlaybackState::Playing;
        // An underrun does not count as a failure, and the state stays Playing even when an error
        // is returned.
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError)
            return AudioResult::failure(AudioFault::DeviceFailed, errorName(sink_->error()));
        return AudioResult::success();
    case PlaybackState::Stopped:
        break;
    }

    // From Stopped, each play builds a new sink and starts the stream from its first sample.
    releaseSink();
    stream_->rewind();
    sink_ = new QAudioSink(outputDevice_, outputFormat_, this);
    connect(sink_, &QAudioSink::stateChanged, this, &QtAudio::sinkStateChanged);
    sink_->start(stream_.get());
    // A sink that stops at once also counts as a failure. It is released, and playback_ stays
    // Stopped.
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
        const AudioResult failure = AudioResult::failure(AudioFault::DeviceFailed, errorName(sink_->error()));
        releaseSink();
        return failure;
    }
    playback_ = PlaybackState::Playing;
    return AudioResult::success();
}

void QtAudio::pause()
{
    // Only a playing sink is suspended, and it keeps its position so play can resume it.
    if (playback_ != PlaybackState::Playing || sink_ == nullptr) return;
    sink_->suspend();
    playback_ = PlaybackState::Paused;
}

void QtAudio::stopPlayback()
{
    if (playback_ == PlaybackState::Closed) return;
    // The sink is dropped rather than stopped, so playedMilliseconds reads 0 and the next play
    // starts from the beginning.
    releaseSink();
    stream_->rewind();
    playback_ = PlaybackState::Stopped;
}

void QtAudio::closeMedia()
{
    // The sink pulls from stream_, so it is released before the stream is destroyed.
    releaseSink();
    stream_.reset();
    mediaMilliseconds_ = 0;
    playback_ = PlaybackState::Closed;
}

std::int64_t QtAudio::mediaMilliseconds() const { return mediaMilliseconds_; }

std::int64_t QtAudio::playedMilliseconds() const
{
    // What the device has taken, which runs a buffer ahead of what is heard; never past the end.
    return std::min<std::int64_t>(playedMicroseconds() / 1000, mediaMilliseconds_);
}

qint64 QtAudio::playedMicroseconds() const { return sink_ != nullptr ? sink_->processedUSecs() : 0; }

// This becomes true once the sink has read out the whole decoded file, which can be before all of
// it is heard.
bool QtAudio::playedToEnd() const { return stream_ != nullptr && stream_->finished(); }

void QtAudio::sinkStateChanged(QAudio::State)
{
    // The end of the file and a lost device are not reported to the program: the player is
    // not told, and stays "playing" until the next button press.
}

void QtAudio::releaseSink()
{
    if (sink_ == nullptr) return;
    // Disconnecting first keeps the state change caused by stop() from reaching sinkStateChanged.
    sink_->disconnect(this);
    sink_->stop();
    delete sink_;
    sink_ = nullptr;
}

// ---- Capture.

RecordingSpool& QtAudio::spool()
{
    // The spool is created on first use and kept. QTemporaryDir removes its folder when destroyed;
    // if the folder could not be made, the spool file goes straight into the system temporary
    // folder.
    if (!spool_) {
        spoolFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/penlark-recording-XXXXXX"));
        const QString folder = spoolFolder_->isValid() ? spoolFolder_->path() : QDir::tempPath() + QStringLiteral("/.");
        spool_ = std::make_unique<RecordingSpool>(std::filesystem::path(folder.toStdString()) / "recording.wav");
    }
    return *spool_;
}

AudioResult QtAudio::startRecording()
{
    // A capture that is still running is dropped unsaved before a new one starts.
    releaseSource();
    captureFailure_ = {};
    const AudioResult begun = spool().begin();
    if (!begun.ok()) return begun;

    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return AudioResult::failure(AudioFault::NoDevice);

    const PcmLayout recording{RecordingFormat::sampleRate, RecordingFormat::channels, SampleKind::Int16};
    QAudioFormat format = formatOf(recording.sampleRate, recording.channels, QAudioFormat::Int16);
    // A device that does not take the recording format records in its preferred one, and
    // captureConverter_ converts from that.
    if (!device.isFormatSupported(format)) format = device.preferredFormat();
    if (!format.isValid()) return AudioResult::failure(AudioFault::DeviceFailed, "录音设备不支持可用的录音格式");
    inputFormat_ = format;
    captureConverter_ = std::make_unique<PcmConverter>(layoutOf(format), recording);

    source_ = new QAudioSource(device, format, this);
    // Small buffers: the first samples arrive at once, and little is lost at the stop.
    source_->setBufferSize(format.bytesForDuration(100000));
    connect(source_, &QAudioSource::stateChanged, this, &QtAudio::sourceStateChanged);
    // start() with no device returns a QIODevice to read from, owned by the source.
    captured_ = source_->start();
    if (captured_ == nullptr || source_->error() != QAudio::NoError) {
        const AudioResult failure = AudioResult::failure(AudioFault::DeviceFailed, errorName(source_->error()));
        releaseSource();
        return failure;
    }
    connect(captured_, &QIODevice::readyRead, this, &QtAudio::drainCapture);
    return AudioResult::success();
}

void QtAudio::drainCapture()
{
    if (captured_ == nullptr) return;
    std::string converted;
    for (;;) {
        // Reads 64 KiB at a time until the source has nothing buffered, converting and appending
        // each chunk in turn.
        const QByteArray bytes = captured_->read(1 << 16);
        if (bytes.isEmpty()) break;
        converted.clear();
        captureConverter_->convert(bytes.constData(), static_cast<std::size_t>(bytes.size()), converted);
        spool_->append(converted.data(), converted.size());
    }
}

void QtAudio::sourceStateChanged(QAudio::State)
{
    // Only the first failure is kept, and only I/O and fatal errors count; an underrun or a normal
    // stop does not.
    if (source_ == nullptr || !captureFailure_.ok()) return;
    const QAudio::Error error = source_->error();
    if (error == QAudio::IOError || error == QAudio::FatalError)
        captureFailure_ = AudioResult::failure(AudioFault::DeviceFailed, errorName(error));
}

AudioResult QtAudio::stopRecording()
{
    if (source_ == nullptr) {
        // Nothing was capturing (no input): the empty recording is complete as it is.
        if (spool_) spool_->end();
        return AudioResult::success();
    }
    // Samples still buffered in the source are drained before it is released, so they reach the
    // spool.
    drainCapture();
    releaseSource();
    const AudioResult ended = spool_->end();
    // A device failure during capture is returned instead of the spool's result, though the spool
    // is ended either way.
    return captureFailure_.ok() ? ended : captureFailure_;
}

AudioResult QtAudio::saveRecording(const std::filesystem::path& path)
{
    // A running capture is stopped first, and its result is not passed on.
    if (source_ != nullptr) stopRecording();
    return spool().saveTo(path);
}

std::uint64_t QtAudio::recordedBytes() const { return spool_ ? spool_->sampleBytes() : 0; }

std::int64_t QtAudio::recordedMilliseconds() const
{
    // Truncated to whole milliseconds, so half a second's worth of bytes gives 500.
    return static_cast<std::int64_t>(recordedBytes() * 1000 / RecordingFormat::bytesPerSecond);
}

void QtAudio::releaseSource()
{
    if (source_ == nullptr) return;
    source_->disconnect(this);
    // captured_ belongs to the source, so here it is only disconnected, and it is forgotten once
    // the source is deleted.
    if (captured_ != nullptr) captured_->disconnect(this);
    source_->stop();
    delete source_;
    source_ = nullptr;
    captured_ = nullptr;
}

} // namespace penlark
