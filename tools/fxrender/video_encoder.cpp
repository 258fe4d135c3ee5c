/*
 * Feeds raw frames to an ffmpeg process and lets it write the video. Start comes first, then
 * WriteFrame in display order, then Finish, whose result tells whether the file is complete. The
 * pipe has no headers, so every frame must have the size given to Start.
 */
#include "tools/fxrender/video_encoder.h"

#include <cstdio>
#include <vector>

namespace fxrender {
namespace {

std::vector<std::string> FormatArguments(VideoFormat format) {
  switch (format) {
    // A 641x359 picture becomes 642x360.
    case VideoFormat::kMp4:
      // 4:2:0 chroma needs even sizes; an odd edge gets one padded line.
      return {"-vf",       "pad=ceil(iw/2)*2:ceil(ih/2)*2",
              "-c:v",      "libx264",
              "-pix_fmt",  "yuv420p",
              "-crf",      "18",
              "-movflags", "+faststart",
              "-f",        "mp4"};
    case VideoFormat::kMov:
      return {"-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le", "-f", "mov"};
    case VideoFormat::kGif:
      // One copy of the stream builds the palette and the other is drawn with it, because a pipe
      // cannot be read twice.
      return {"-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-f", "gif"};
  }
  return {};
}

}  // namespace

bool VideoEncoder::Start(VideoFormat format, const std::string& path, uint32_t width,
                         uint32_t height, double fps, std::string* error) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", fps);
  // -y is needed when the output path already exists, since -nostdin leaves ffmpeg unable to ask.
  std::vector<std::string> arguments = {
      "ffmpeg",     "-hide_banner", "-loglevel",
      "error",      "-nostdin",     "-y",
      "-f",         "rawvideo",     "-pix_fmt",
      "rgba",       "-s",           std::to_string(width) + "x" + std::to_string(height),
      "-framerate", rate,           "-i",
      "-"};
  // ffmpeg applies options to the next file named, so these go after the input and before the
  // path.
  for (std::string& argument : FormatArguments(format)) arguments.push_back(std::move(argument));
  arguments.push_back(path);
  return ffmpeg_.Start(arguments, ChildProcess::Pipe::kToChild, error);
}

bool VideoEncoder::WriteFrame(const hostkit::Image& frame, std::string* error) {
  if (ffmpeg_.Write(frame.rgba.data(), frame.rgba.size())) return true;
  *error = "ffmpeg stopped accepting frames (see its message above)";
  return false;
}

bool VideoEncoder::Finish(std::string* error) {
  if (ffmpeg_.Finish()) return true;
  *error = "ffmpeg could not finish the video (see its message above)";
  return false;
}

}  // namespace fxrender
