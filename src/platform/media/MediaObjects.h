// Owning handles of the media libraries' objects, each freed by its own free
// function, and the error text of their result codes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

struct TFormatInputFree {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TFormatOutputFree {
  void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
struct TCodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TPacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TSwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct TSwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
// A custom I/O context and the buffer it owns (which the library may have
// replaced by a buffer of its own).
struct TIoContextFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
// Closes the file of an output format context's own I/O.
struct TOutputFileClose {
  void operator()(AVIOContext* io) const { avio_closep(&io); }
};

using TFormatInput = std::unique_ptr<AVFormatContext, TFormatInputFree>;
using TFormatOutput = std::unique_ptr<AVFormatContext, TFormatOutputFree>;
using TCodecContext = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFrame = std::unique_ptr<AVFrame, TFrameFree>;
using TPacket = std::unique_ptr<AVPacket, TPacketFree>;
using TSws = std::unique_ptr<SwsContext, TSwsFree>;
using TSwr = std::unique_ptr<SwrContext, TSwrFree>;
using TIoContext = std::unique_ptr<AVIOContext, TIoContextFree>;
using TOutputFile = std::unique_ptr<AVIOContext, TOutputFileClose>;

// The library's text for a result code ("Invalid data found when processing input").
inline std::string MediaErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return "Error number " + std::to_string(code);
  return text;
}

// The movie service's failure message for a result code.
inline std::string MovieErrorMessage(int code) { return "DirectShow Error\r(" + MediaErrorText(code) + ")"; }
