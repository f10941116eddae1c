/*
 * Walks a RAR archive in memory through libunarr and copies each entry's name and unpacked bytes
 * out. The first failure ends the walk, and entries read before it stay in the output. The archive
 * handle is closed before the stream it reads from.
 */
#include "tools/rar2/unarr_reader.h"

#include <unarr.h>

namespace skv {

bool ReadWithUnarr(const std::vector<std::uint8_t>& archive, std::vector<UnarrEntry>& entries, std::string& error) {
  entries.clear();
  ar_stream* stream = ar_open_memory(archive.data(), archive.size());
  if (!stream) {
    error = "libunarr cannot open the memory stream";
    return false;
  }
  ar_archive* ar = ar_open_rar_archive(stream);
  if (!ar) {
    ar_close(stream);
    error = "libunarr does not take it for a RAR archive";
    return false;
  }
  bool ok = true;
  while (ar_parse_entry(ar)) {
    UnarrEntry e;
    e.name = ar_entry_get_name(ar);
    e.data.resize(ar_entry_get_size(ar));
    if (!ar_entry_uncompress(ar, e.data.data(), e.data.size())) {
      error = "libunarr fails on \"" + e.name + "\"";
      ok = false;
      break;
    }
    entries.push_back(std::move(e));
  }
  // The parse loop ends the same way at the end of the archive and on a bad header, so only this
  // check tells them apart.
  if (ok && !ar_at_eof(ar)) {
    error = "libunarr stops before the end of the archive";
    ok = false;
  }
  ar_close_archive(ar);
  ar_close(stream);
  return ok;
}

}  // namespace skv
