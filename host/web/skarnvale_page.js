// The page around the saver: fetches the content with a progress bar, starts the program with
// the address's settings, starts the sound on the first click or key (browsers keep audio
// suspended until then) and offers the settings as a small form that reloads the page.
'use strict';

const page = {
  frames: () => (window.Module && Module._skv_web_frames ? Module._skv_web_frames() : 0),
  started: false,
  failed: false,
  audio: null,  // { context, analyser } once the sound runs
};
window.skarnvale = page;

function show(id, visible) {
  document.getElementById(id).classList.toggle('hidden', !visible);
}

// Every content file, with the bytes received so far shown on the progress bar.
async function fetchContent(progress) {
  const manifest = await (await fetch('content.json')).json();
  const total = manifest.blocks.reduce((sum, b) => sum + b.size, 0);
  let received = 0;
  const cache = new Map();  // the same file under several numbers is fetched once
  const fetchFile = async (file) => {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      received += value.length;
      progress.value = Math.min(received / total, 1);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  };
  return Promise.all(manifest.blocks.map(async (block) => {
    if (!cache.has(block.file)) cache.set(block.file, fetchFile(block.file));
    return { number: block.number, type: block.type, bytes: await cache.get(block.file) };
  }));
}

function registerContent(blocks) {
  for (const block of blocks) {
    const at = Module._malloc(block.bytes.length);
    Module.HEAPU8.set(block.bytes, at);
    Module.ccall('skv_web_add_block', null, ['number', 'string', 'number', 'number'],
                 [block.number, block.type, at, block.bytes.length]);
  }
}

async function startSound() {
  if (page.audio || !page.started) return;
  const ring = Module._skv_web_audio_ring();
  const words = new Int32Array(Module.HEAPU8.buffer, ring, 4);
  const sampleRate = Atomics.load(words, 3);
  if (sampleRate === 0) {  // the music is off
    show('sound', false);
    return;
  }
  const context = new AudioContext({ sampleRate });
  page.audio = { context, analyser: null };
  await context.audioWorklet.addModule('skarnvale_audio_worklet.js');
  const node = new AudioWorkletNode(context, 'skarnvale-ring', { numberOfInputs: 0, outputChannelCount: [2] });
  node.port.postMessage({ memory: Module.HEAPU8.buffer, ring, frames: Module._skv_web_audio_ring_frames() });
  const analyser = context.createAnalyser();
  node.connect(analyser);
  analyser.connect(context.destination);
  page.audio.analyser = analyser;
  // From now on the music thread waits for room in the ring instead of letting blocks go.
  Atomics.store(words, 1, Atomics.load(words, 0));
  Atomics.store(words, 2, 1);
  await context.resume();
  show('sound', false);
}

function setUpPanel() {
  const form = document.getElementById('panel');
  const params = new URLSearchParams(location.search);
  const value = (name) => Module.ccall('skv_web_setting', 'number', ['string'], [name]);
  const clock = value('clock');
  form.clock.value = clock === 0 ? 'off' : String(clock);
  form.volume.value = value('volume');
  form.gamma.value = value('gamma');
  form.advanced.checked = value('advanced') === 1;
  form.fps.checked = value('fps') === 1;
  document.getElementById('panel-toggle').addEventListener('click', () => {
    form.style.display = form.style.display === 'block' ? 'none' : 'block';
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    params.set('clock', form.clock.value);
    params.set('volume', form.volume.value);
    params.set('gamma', form.gamma.value);
    params.set('advanced', form.advanced.checked ? '1' : '0');
    params.set('fps', form.fps.checked ? '1' : '0');
    location.search = params.toString();
  });
}

async function main() {
  const progress = document.getElementById('progress');
  let blocks;
  try {
    blocks = await fetchContent(progress);
  } catch (error) {
    document.getElementById('loading-text').textContent = 'The content could not be loaded.';
    console.error(`skarnvale: ${error}`);
    page.failed = true;
    return;
  }
  document.getElementById('loading-text').textContent = 'Starting…';
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      registerContent(blocks);
      blocks = null;
      // Let the page show "Starting…" before the set-up takes the thread.
      setTimeout(() => {
        if (!Module.ccall('skv_web_start', 'number', ['string'], [location.search])) {
          document.getElementById('loading-text').textContent = 'This browser cannot show the saver (WebGL 2).';
          page.failed = true;
          return;
        }
        page.started = true;
        show('loading', false);
        show('sound', true);
        setUpPanel();
      }, 0);
    },
  };
  for (const type of ['click', 'keydown']) document.addEventListener(type, () => startSound());
  const script = document.createElement('script');
  script.src = 'skarnvale.js';
  document.body.appendChild(script);
}

main();
