/*
 * Encodes sine tones to Ogg Vorbis in memory and measures the level of decoded samples.
 * HeaderEncoder sets up the libvorbis state and the three header packets; EncodeTone then feeds it
 * samples in chunks and drains finished packets into pages after each one, while HeadersWithSetup
 * swaps the third packet and stops after the headers. Both return an empty vector when libvorbis
 * refuses the tone's settings.
 */
#include "platform/audio/tests/tone_encoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace skv::audio::test {
namespace {

// The page points into buffers of the Ogg stream that later calls on it reuse, so both parts are
// copied at once.
void AppendPage(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves finished packets into pages until the encoder has no more blocks ready.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<unsigned char>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    // No packet is asked for here: the block goes through the bitrate step, which hands the
    // packets out below.
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) AppendPage(out, page);
    }
  }
}

// The encoder's state from its settings to its three header packets, made and released once for
// both the whole tone and the headers alone.
struct HeaderEncoder {
  explicit HeaderEncoder(const Tone& tone) {
    vorbis_info_init(&info);
    ok = vorbis_encode_init_vbr(&info, tone.channels, static_cast<long>(tone.sampleRate), 0.5f) == 0;
    // Only info is initialised at this point, so the destructor clears nothing else while ok is
    // false.
    if (!ok) return;
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    ogg_stream_init(&stream, 1);
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  }
  ~HeaderEncoder() {
    if (ok) {
      ogg_stream_clear(&stream);
      vorbis_dsp_clear(&dsp);
      vorbis_comment_clear(&comment);
    }
    // Comes last because dsp refers to info until it is cleared.
    vorbis_info_clear(&info);
  }
  HeaderEncoder(const HeaderEncoder&) = delete;
  HeaderEncoder& operator=(const HeaderEncoder&) = delete;

  bool ok = false;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  ogg_stream_state stream;
  // Their data belongs to dsp and is valid only until dsp is cleared.
  ogg_packet header, commentHeader, codeHeader;
};

}  // namespace

std::vector<unsigned char> EncodeTone(const Tone& tone) {
  std::vector<unsigned char> out;
  HeaderEncoder e(tone);
  if (!e.ok) return out;
  vorbis_dsp_state& dsp = e.dsp;
  ogg_stream_state& stream = e.stream;
  vorbis_block block;
  vorbis_block_init(&dsp, &block);

  ogg_stream_packetin(&stream, &e.header);
  ogg_stream_packetin(&stream, &e.commentHeader);
  ogg_stream_packetin(&stream, &e.codeHeader);
  // Flushing closes the header pages even when they are not full, since Vorbis audio must begin on
  // a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);

  constexpr uint32_t kChunk = 1024;
  const double step = 2.0 * 3.14159265358979323846 * tone.frequency / tone.sampleRate;
  for (uint32_t done = 0; done < tone.frames;) {
    const uint32_t n = std::min(kChunk, tone.frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i) {
      // The index counts from the start of the tone, not of the chunk, so the phase runs on across
      // chunks.
      const float v = tone.amplitude * static_cast<float>(std::sin(step * (done + i)));
      for (int c = 0; c < tone.channels; ++c) buffer[c][i] = v;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    Drain(dsp, block, stream, out);
    done += n;
  }
  // Writing zero frames marks the end of the stream. The final page then carries the exact length,
  // which lets a decoder drop the padding of the last block.
  vorbis_analysis_wrote(&dsp, 0);
  Drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);

  // The block was set up on dsp, so it is cleared before e's destructor clears dsp.
  vorbis_block_clear(&block);
  return out;
}

double Rms(const std::vector<int16_t>& stereo, uint64_t firstFrame, uint64_t lastFrame) {
  double sum = 0.0;
  uint64_t count = 0;
  // A window reaching past the samples is cut short, and an empty one gives 0, so a check for
  // silence needs a run long enough to cover its window.
  for (uint64_t i = firstFrame * 2; i < lastFrame * 2 && i < stereo.size(); ++i, ++count) {
    const double v = stereo[i] / 32767.0;
    sum += v * v;
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

std::vector<unsigned char> HeadersWithSetup(const Tone& tone, const std::vector<unsigned char>& setupPacket) {
  std::vector<unsigned char> out;
  HeaderEncoder e(tone);
  if (!e.ok) return out;
  // The cast is harmless because libogg only reads the packet and copies its bytes into the
  // stream.
  e.codeHeader.packet = const_cast<unsigned char*>(setupPacket.data());
  e.codeHeader.bytes = static_cast<long>(setupPacket.size());
  ogg_page page;
  for (ogg_packet* packet : {&e.header, &e.commentHeader, &e.codeHeader}) {
    ogg_stream_packetin(&e.stream, packet);
    while (ogg_stream_flush(&e.stream, &page)) AppendPage(out, page);
  }
  return out;
}

}  // namespace skv::audio::test
