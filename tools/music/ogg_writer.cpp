/*
 * Encodes a float stereo buffer with libvorbis and writes it through libogg. Samples enter the
 * analyser in chunks, come out as blocks, become packets in the bitrate stage and are gathered
 * into pages, which WritePage puts on disk. The encoder objects build on one another, so they are
 * set up from info to stream and cleared in reverse.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace skv::music {

namespace {

// Lets the unique_ptr close the file on each return path; it is not called for a null pointer.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
             static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const StereoBuffer& buffer, const std::string& path, float quality) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;

  vorbis_info info;
  vorbis_info_init(&info);
  // On failure only info has been set up, so it is the only thing to clear.
  if (vorbis_encode_init_vbr(&info, 2, kSampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Skarnvale 3D");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5C41u);

  bool ok = true;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces out the header packets even if they do not fill a page, so the audio starts on
  // a fresh page, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) ok = ok && WritePage(file.get(), page);

  constexpr std::size_t kChunk = 4096;
  std::size_t position = 0;
  bool endOfStream = false;
  while (!endOfStream) {
    // position never passes Frames(), so the unsigned subtraction cannot wrap. 10000 frames go in
    // as 4096, 4096 and 1808; the next count is 0, which tells libvorbis that the input has ended.
    // The loop itself runs on until the page marked end-of-stream comes out.
    const std::size_t count = std::min(kChunk, buffer.Frames() - position);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) {
        channels[0][i] = buffer.left[position + i];
        channels[1][i] = buffer.right[position + i];
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      position += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          // After one failed write ok stays false and no more pages are written, but encoding runs
          // on to its normal end and cleanup.
          ok = ok && WritePage(file.get(), page);
          if (ogg_page_eos(&page)) endOfStream = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return ok;
}

}  // namespace skv::music
