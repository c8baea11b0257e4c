// Encodes short clips into movie files: the run-time package's movie and the
// test and benchmark movies are made with it.
#include <algorithm>
#include <cctype>
#include <functional>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "platform/Errors.h"
#include "platform/PlatformMovie.h"
#include "platform/media/MediaObjects.h"

namespace {

// Negative result codes become EPlatformError; zero and positive codes pass, since some library
// calls report success with a value above zero.
void Check(int code) {
  if (code < 0) throw EPlatformError(MovieErrorMessage(code));
}

// Compares the last four characters in lower case, so "CLIP.MPG" matches while "clip.mpeg" does
// not and becomes an AVI. The length test comes first because size() - 4 would wrap around for a
// shorter name.
bool IsMpegName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".mpg";
}

// One encoder and the stream it writes.
struct TTrack {
  TCodecContext Codec;
  AVStream* Stream = nullptr;  // owned by the format context
};

// setUp is called back to fill in the track's encoder settings.
TTrack AddTrack(AVFormatContext& format, AVCodecID id, const std::function<void(AVCodecContext&)>& setUp) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) Check(AVERROR_ENCODER_NOT_FOUND);
  TTrack track;
  track.Codec.reset(avcodec_alloc_context3(codec));
  if (!track.Codec) Check(AVERROR(ENOMEM));
  setUp(*track.Codec);
  // Must be set before the encoder is opened: it then puts its headers into extradata, which
  // avcodec_parameters_from_context below copies to the stream for the container's own header.
  if (format.oformat->flags & AVFMT_GLOBALHEADER) track.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(track.Codec.get(), codec, nullptr));
  track.Stream = avformat_new_stream(&format, nullptr);
  if (!track.Stream) Check(AVERROR(ENOMEM));
  Check(avcodec_parameters_from_context(track.Stream->codecpar, track.Codec.get()));
  track.Stream->time_base = track.Codec->time_base;
  return track;
}

// Sends a frame (null: the end) and writes every packet that comes out.
void Encode(AVFormatContext& format, TTrack& track, const AVFrame* frame, AVPacket& packet) {
  // Each call empties the encoder before returning, so the next send finds room. After a null
  // frame the encoder only drains and takes no more input.
  Check(avcodec_send_frame(track.Codec.get(), frame));
  for (;;) {
    const int r = avcodec_receive_packet(track.Codec.get(), &packet);
    // Neither code is a failure: EAGAIN means the encoder wants another frame, EOF that draining
    // is complete.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    Check(r);
    // The muxer may replace the stream's time base when the header is written. With a base of
    // 1/90000, picture 3 at 25 pictures a second goes from 3 to 10800.
    av_packet_rescale_ts(&packet, track.Codec->time_base, track.Stream->time_base);
    packet.stream_index = track.Stream->index;
    // The call takes over the packet's data and leaves the packet blank, so the same one serves
    // the next round without an unref.
    Check(av_interleaved_write_frame(&format, &packet));
  }
}

}  // namespace

// The clip is checked before anything is created, so a bad one leaves no file behind. Both tracks
// must exist before the header is written, and every packet must lie between header and trailer.
// Failures raise EPlatformError, or EFileError when the file cannot be opened.
void WriteMovieClip(const std::string& fileName, const TMovieClip& clip) {
  if (clip.Width <= 0 || clip.Height <= 0 || clip.FramesPerSecond <= 0 || clip.Frames.empty())
    Check(AVERROR(EINVAL));
  // Frames are packed RGB, three bytes a pixel without row padding: 4 x 2 pixels take 24 bytes.
  // sws_scale later reads that much from each frame without knowing its size.
  const size_t frameBytes = static_cast<size_t>(clip.Width) * clip.Height * 3;
  for (const auto& frame : clip.Frames)
    if (frame.size() != frameBytes) Check(AVERROR(EINVAL));
  const bool mpeg = IsMpegName(fileName);

  AVFormatContext* raw = nullptr;
  Check(avformat_alloc_output_context2(&raw, nullptr, mpeg ? "mpeg" : "avi", fileName.c_str()));
  TFormatOutput format(raw);

  TTrack video = AddTrack(*format, mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4, [&](AVCodecContext& c) {
    c.width = clip.Width;
    c.height = clip.Height;
    c.time_base = AVRational{1, clip.FramesPerSecond};
    c.framerate = AVRational{clip.FramesPerSecond, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.gop_size = 10;
    // Without B-pictures no picture waits for a later one, so packets come out in display order.
    c.max_b_frames = 0;
    c.flags |= AV_CODEC_FLAG_QSCALE;
    // Together with the QSCALE flag this asks for a fixed quantiser of 2, given in the library's
    // lambda units, instead of a target bit rate.
    c.global_quality = FF_QP2LAMBDA * 2;
    c.thread_count = 1;
  });
  TTrack audio;
  const bool sound = !clip.Samples.empty();
  if (sound)
    audio = AddTrack(*format, mpeg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE, [&](AVCodecContext& c) {
      c.sample_fmt = AV_SAMPLE_FMT_S16;
      c.sample_rate = clip.SampleRate;
      c.ch_layout = AV_CHANNEL_LAYOUT_MONO;
      c.bit_rate = 64000;
      c.time_base = AVRational{1, clip.SampleRate};
    });

  AVIOContext* io = nullptr;
  if (avio_open(&io, fileName.c_str(), AVIO_FLAG_WRITE) < 0)
    throw EFileError("The file " + fileName + " cannot be created.");
  TOutputFile file(io);
  // The format context only borrows the I/O context; file closes it, also when a later step
  // throws.
  format->pb = io;
  Check(avformat_write_header(format.get(), nullptr));

  TPacket packet(av_packet_alloc());
  TFrame picture(av_frame_alloc());
  TFrame samples(av_frame_alloc());
  if (!packet || !picture || !samples) Check(AVERROR(ENOMEM));
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = clip.Width;
  picture->height = clip.Height;
  Check(av_frame_get_buffer(picture.get(), 0));
  TSws sws(sws_getContext(clip.Width, clip.Height, AV_PIX_FMT_RGB24, clip.Width, clip.Height, AV_PIX_FMT_YUV420P,
                          SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!sws) Check(AVERROR(EINVAL));

  // PCM takes any frame size; the layer 2 encoder its own.
  const int chunk = sound ? (audio.Codec->frame_size > 0 ? audio.Codec->frame_size : 1024) : 0;
  const bool variable = sound && (audio.Codec->frame_size == 0 ||
                                  (audio.Codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
  size_t soundAt = 0;
  int64_t soundPts = 0;
  // Writes whole chunks until the position reaches the given sample, so it may run past it by part
  // of a chunk; the next call starts from there. Chunks are shortened only by the end of the clip.
  auto writeSoundUntil = [&](size_t until) {
    until = std::min(until, clip.Samples.size());
    while (soundAt < until) {
      samples->format = AV_SAMPLE_FMT_S16;
      samples->sample_rate = clip.SampleRate;
      const size_t n = std::min(static_cast<size_t>(chunk), clip.Samples.size() - soundAt);
      // PCM ends with a short frame; fixed-size coders pad the last one with silence.
      samples->nb_samples = variable ? static_cast<int>(n) : chunk;
      // av_frame_unref at the end of each round resets the frame, so format, rate, count and
      // layout are set anew before a buffer can be allocated.
      Check(av_channel_layout_copy(&samples->ch_layout, &audio.Codec->ch_layout));
      Check(av_frame_get_buffer(samples.get(), 0));
      auto* data = reinterpret_cast<int16_t*>(samples->data[0]);
      std::copy_n(clip.Samples.begin() + static_cast<std::ptrdiff_t>(soundAt), n, data);
      std::fill(data + n, data + samples->nb_samples, int16_t{0});
      samples->pts = soundPts;
      Encode(*format, audio, samples.get(), *packet);
      av_frame_unref(samples.get());
      soundAt += n;
      soundPts += chunk;
    }
  };

  for (size_t i = 0; i < clip.Frames.size(); ++i) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // new one in that case, so that picture is not overwritten.
    Check(av_frame_make_writable(picture.get()));
    const uint8_t* rgb[1] = {clip.Frames[i].data()};
    const int stride[1] = {clip.Width * 3};
    sws_scale(sws.get(), rgb, stride, 0, clip.Height, picture->data, picture->linesize);
    picture->pts = static_cast<int64_t>(i);
    Encode(*format, video, picture.get(), *packet);
    // Sound follows each picture up to that picture's end, keeping the streams close together. At
    // 44100 Hz and 25 pictures a second the first target is sample 1764, which 1024-sample chunks
    // reach after two rounds, at 2048.
    if (sound)
      writeSoundUntil(static_cast<size_t>((i + 1) * static_cast<uint64_t>(clip.SampleRate) / clip.FramesPerSecond));
  }
  Encode(*format, video, nullptr, *packet);
  if (sound) {
    // Writes the sound left over when it lasts longer than the pictures.
    writeSoundUntil(clip.Samples.size());
    Encode(*format, audio, nullptr, *packet);
  }
  Check(av_write_trailer(format.get()));
  // The borrowed pointer is cleared before the file it refers to is closed.
  format->pb = nullptr;
  file.reset();
}
