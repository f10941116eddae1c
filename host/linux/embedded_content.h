// The resources the native program carries inside its executable (the texts, the archives, the
// loading-screen images and the music), made available under the numbers and types the Windows
// build's resource script gives them, so the shared code finds them the same way.
#pragma once

namespace skv {

// Registers every carried block; call once before anything reads a resource.
void RegisterEmbeddedContent();

// Drops this process's resident copies of the carried archives' pages once the scene is set up
// (nothing reads them in the frame loop; a later read takes them from the executable again).
void ReleaseCarriedArchivePages();

// How many blocks the executable carries (a build without generated content carries only the texts).
int EmbeddedBlockCount();

}  // namespace skv
