// Plays the ring the saver's music thread fills in the program's shared memory (see
// platform/audio/web_audio_output.cpp): four 32-bit words (frames written, frames read, the
// page's "consuming" flag, the sample rate), then interleaved 16-bit stereo frames. Runs on the
// browser's audio thread; an empty ring plays silence.
class SkarnvaleRing extends AudioWorkletProcessor {
  constructor() {
    super();
    this.port.onmessage = (event) => {
      const { memory, ring, frames } = event.data;
      this.words = new Int32Array(memory, ring, 4);
      this.samples = new Int16Array(memory, ring + 16, frames * 2);
      this.frames = frames;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : out[0];
    if (!this.words) return true;
    const written = Atomics.load(this.words, 0) >>> 0;
    const read = Atomics.load(this.words, 1) >>> 0;
    const count = Math.min((written - read) >>> 0, left.length);
    for (let i = 0; i < count; ++i) {
      const at = ((read + i) % this.frames) * 2;
      left[i] = this.samples[at] / 32768;
      right[i] = this.samples[at + 1] / 32768;
    }
    for (let i = count; i < left.length; ++i) left[i] = right[i] = 0;
    Atomics.store(this.words, 1, (read + count) >>> 0);
    return true;
  }
}

registerProcessor('skarnvale-ring', SkarnvaleRing);
