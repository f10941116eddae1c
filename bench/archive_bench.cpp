// Archive benchmark: decode throughput of the saver's RAR 2.0 reader on a generated mixed
// corpus (and on any archives named on the command line, such as the content's media archive),
// side by side with unar and libunarr; rar2 extract-all's one pass over a solid archive of many
// entries; and our packer's speed and ratio at every level next to gzip -6 and xz -6.
//   archive_bench [--mb N] [ARCHIVE...]     (N = corpus size in MB, default 64; 0 = none)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "media/archive.h"
#include "tools/rar2/rar_extract.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"
#include "tools/rar2/unarr_reader.h"

namespace skv {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::uint32_t gSeed = 12345;
std::uint32_t Next() {
  gSeed = gSeed * 1664525u + 1013904223u;
  return gSeed >> 8;
}

// Five kinds of content, like the saver's media: text, mesh-like records, noise (already
// compressed images), 16-bit stereo audio and sparse tables.
Bytes MakeText(std::size_t n) {
  std::vector<std::string> words;
  for (int i = 0; i < 4000; ++i) {
    std::string w;
    int len = 2 + int(Next() % 9);
    for (int k = 0; k < len; ++k) w += char('a' + Next() % 26);
    words.push_back(w);
  }
  std::string s;
  while (s.size() < n) {
    // Zipf-like choice: short common words dominate.
    std::uint32_t r = Next() % 4000;
    s += words[(r * r) / 4000];
    s += (Next() % 12 == 0) ? ".\n" : " ";
  }
  s.resize(n);
  return {s.begin(), s.end()};
}

Bytes MakeMesh(std::size_t n) {
  Bytes v;
  v.reserve(n);
  for (std::uint32_t i = 0; v.size() < n; ++i) {
    float rec[8] = {std::sin(i * 0.01f) * 40, float(i % 517) * 0.25f,      std::cos(i * 0.013f) * 40, 0, 1, 0,
                    float(i % 64) / 64.0f,    float((i / 64) % 64) / 64.0f};
    const auto* p = reinterpret_cast<const std::uint8_t*>(rec);
    v.insert(v.end(), p, p + sizeof rec);
  }
  v.resize(n);
  return v;
}

Bytes MakeNoise(std::size_t n) {
  Bytes v(n);
  for (auto& b : v) b = std::uint8_t(Next());
  return v;
}

Bytes MakeAudio(std::size_t n) {
  Bytes v;
  v.reserve(n);
  for (std::uint32_t f = 0; v.size() < n; ++f) {
    for (int c = 0; c < 2; ++c) {
      double t = f / 44100.0;
      int s = int(8000 * std::sin(2 * M_PI * (110.0 + 55 * c) * t) +
                  4000 * std::sin(2 * M_PI * 0.7 * t) * std::sin(2 * M_PI * 440 * t)) +
              int(Next() % 64) - 32;
      v.push_back(std::uint8_t(s));
      v.push_back(std::uint8_t(s >> 8));
    }
  }
  v.resize(n);
  return v;
}

Bytes MakeSparse(std::size_t n) {
  Bytes v(n, 0);
  for (std::size_t i = 0; i < n; i += 1 + Next() % 40) v[i] = std::uint8_t(Next() % 8);
  return v;
}

// CPU seconds of this process and of its finished children: the machine is shared, so wall
// time would measure the neighbours as much as the code.
double OwnCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
double ChildCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Best CPU time (user + system, the shell included) of `runs` runs of a command; negative
// when it fails.
double TimeCommand(const std::string& cmd, int runs) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    double t0 = ChildCpuSeconds();
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) return -1;
    double s = ChildCpuSeconds() - t0;
    if (best < 0 || s < best) best = s;
  }
  return best;
}

long long CompressedSize(const std::string& cmd) {
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  long long total = 0;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) total += (long long)n;
  return pclose(p) == 0 ? total : -1;
}

// Extracts every file entry through ExtractArchiveEntry; best time of `runs`; output bytes.
double TimeOurDecode(const Bytes& archive, int runs, std::uint64_t& outBytes) {
  std::vector<RarListedEntry> entries;
  std::string error;
  if (!ListRarArchive(archive.data(), archive.size(), entries, error)) return -1;
  double best = -1;
  for (int r = 0; r < runs; ++r) {
    MediaArchive a;
    OpenMediaMemory(&a, archive.data(), std::uint32_t(archive.size()));
    outBytes = 0;
    double t0 = OwnCpuSeconds();
    for (const auto& e : entries) {
      if (e.directory) continue;
      std::uint8_t* data = nullptr;
      std::uint32_t size = 0;
      if (!ExtractArchiveEntry(&data, &size, e.name.c_str(), &a, nullptr)) return -1;
      outBytes += size;
      std::free(data);
    }
    double s = OwnCpuSeconds() - t0;
    if (best < 0 || s < best) best = s;
  }
  return best;
}

// libunarr decoding every entry in memory (it checks the CRCs itself); best of `runs`.
double TimeUnarr(const Bytes& archive, int runs) {
  double best = -1;
  for (int r = 0; r < runs; ++r) {
    std::vector<UnarrEntry> entries;
    std::string error;
    double t0 = OwnCpuSeconds();
    if (!ReadWithUnarr(archive, entries, error)) return -1;
    double s = OwnCpuSeconds() - t0;
    if (best < 0 || s < best) best = s;
  }
  return best;
}

void WriteFile(const fs::path& p, const Bytes& data) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void DecodeRow(const char* label, const Bytes& archive, const fs::path& archivePath, const fs::path& work) {
  std::uint64_t out = 0;
  double ours = TimeOurDecode(archive, 3, out);
  double mb = double(out) / 1e6;
  std::printf("%-28s %9.1f MB  ours %8.1f MB/s", label, mb, ours > 0 ? mb / ours : 0.0);
  if (Have("unar")) {
    // unar writes the files; put them on the same disk as the archive and drop them after.
    const fs::path dir = work / "unar_out";
    fs::remove_all(dir);
    double t = TimeCommand("unar -q -f -o '" + dir.string() + "' '" + archivePath.string() + "'", 2);
    fs::remove_all(dir);
    if (t > 0)
      std::printf("   unar %7.1f MB/s   ours/unar %5.1fx", mb / t, t / ours);
    else
      std::printf("   unar failed");
  } else {
    std::printf("   unar not installed");
  }
  const double unarr = TimeUnarr(archive, 2);
  if (unarr > 0)
    std::printf("   libunarr %7.1f MB/s   ours/libunarr %5.1fx\n", mb / unarr, unarr / ours);
  else
    std::printf("   libunarr failed\n");
}

// rar2 extract-all's pass (decode and check every entry, nothing written) over a solid archive
// of many entries, beside unar extracting the same archive to files.
void SolidRow(const std::vector<RarPackEntry>& entries, const fs::path& work) {
  RarPackOptions options;
  options.solid = true;
  Bytes archive = PackRarArchive(entries, options);
  const fs::path path = work / "solid.rar";
  WriteFile(path, archive);
  double best = -1;
  std::uint64_t bytes = 0;
  for (int r = 0; r < 3; ++r) {
    bytes = 0;
    std::string error;
    double t0 = OwnCpuSeconds();
    ExtractEveryEntry(
        archive.data(), archive.size(), nullptr,
        [&](const RarExtractedEntry& x) {
          bytes += x.problem.empty() ? x.size : 0;
          return true;
        },
        error);
    double s = OwnCpuSeconds() - t0;
    if (best < 0 || s < best) best = s;
  }
  std::printf("solid, %zu entries, %.1f MB: one pass %.2f s CPU (%.1f MB/s)", entries.size(), double(bytes) / 1e6, best,
              double(bytes) / 1e6 / best);
  if (Have("unar")) {
    const fs::path dir = work / "unar_solid";
    double t = TimeCommand("unar -q -f -o '" + dir.string() + "' '" + path.string() + "'", 2);
    fs::remove_all(dir);
    if (t > 0) std::printf("   unar %.2f s", t);
  }
  std::printf("\n");
}

}  // namespace

int Main(int argc, char** argv) {
  std::size_t megabytes = 64;
  std::vector<std::string> extra;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--mb" && i + 1 < argc)
      megabytes = std::size_t(std::atoi(argv[++i]));
    else
      extra.push_back(a);
  }
  const fs::path work = fs::temp_directory_path() / ("skv_archive_bench_" + std::to_string(getpid()));
  fs::create_directories(work);

  // The corpus: 2 MiB pieces of each kind in turn, one archive entry per piece.
  const std::size_t piece = 2 << 20;
  std::vector<RarPackEntry> entries;
  Bytes corpus;
  Bytes (*makers[])(std::size_t) = {MakeText, MakeMesh, MakeNoise, MakeAudio, MakeSparse};
  for (std::size_t i = 0; corpus.size() < megabytes * 1000000; ++i) {
    Bytes p = makers[i % 5](piece);
    corpus.insert(corpus.end(), p.begin(), p.end());
    entries.push_back({"corpus\\piece" + std::to_string(i) + ".bin", std::move(p), false});
  }
  WriteFile(work / "corpus.bin", corpus);
  if (corpus.empty()) {  // --mb 0: only the archives named on the command line
    std::printf(
        "== decode throughput (MB/s of output per CPU second, best of several runs;\n"
        "   unar's figure includes writing its files)\n");
    for (const auto& path : extra) {
      std::ifstream in(path, std::ios::binary);
      Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (bytes.empty())
        std::printf("%s: cannot read\n", path.c_str());
      else
        DecodeRow(fs::path(path).filename().string().c_str(), bytes, path, work);
    }
    fs::remove_all(work);
    return 0;
  }
  std::printf("corpus: %.1f MB (text, mesh records, noise, 16-bit stereo audio, sparse)\n", corpus.size() / 1e6);

  // Every level, multimedia trial on (as the content build packs); the default level's archive
  // is the one decoded below.
  std::printf("\n== size (smaller is better) and packing speed (MB of input per CPU second)\n");
  Bytes archive;
  for (int level = 1; level <= 5; ++level) {
    RarPackOptions options;
    options.multimedia = true;
    options.level = level;
    double t0 = OwnCpuSeconds();
    Bytes packed = PackRarArchive(entries, options);
    double packSeconds = OwnCpuSeconds() - t0;
    std::printf("ours (rar2 -m%d)%s %10zu bytes  %6.2f%%  (%.1f MB/s)\n", level, level == 3 ? "*" : " ", packed.size(),
                100.0 * packed.size() / corpus.size(), corpus.size() / 1e6 / packSeconds);
    if (level == 3) archive = std::move(packed);
  }
  WriteFile(work / "corpus.rar", archive);
  const std::string corpusPath = (work / "corpus.bin").string();
  for (const char* tool : {"gzip", "xz"}) {
    if (!Have(tool)) {
      std::printf("%-16s not installed\n", (std::string(tool) + " -6").c_str());
      continue;
    }
    long long size = CompressedSize(std::string(tool) + " -6 -c '" + corpusPath + "'");
    std::printf("%-17s %10lld bytes  %6.2f%%\n", (std::string(tool) + " -6").c_str(), size,
                100.0 * double(size) / double(corpus.size()));
  }

  std::printf(
      "\n== decode throughput (MB/s of output per CPU second, best of several runs;\n"
      "   unar's figure includes writing its files, libunarr decodes in memory)\n");
  DecodeRow("mixed corpus", archive, work / "corpus.rar", work);
  {
    // The same corpus in 100 kB entries: a solid archive of several hundred entries.
    std::vector<RarPackEntry> small;
    const std::size_t step = 100000;
    for (std::size_t at = 0; at < corpus.size() / 2; at += step)
      small.push_back({"small\\e" + std::to_string(at / step) + ".bin",
                       Bytes(corpus.begin() + std::ptrdiff_t(at),
                             corpus.begin() + std::ptrdiff_t(std::min(at + step, corpus.size()))),
                       false});
    SolidRow(small, work);
  }
  for (const auto& path : extra) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
      std::printf("%s: cannot read\n", path.c_str());
      continue;
    }
    DecodeRow(fs::path(path).filename().string().c_str(), bytes, path, work);
  }
  fs::remove_all(work);
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
