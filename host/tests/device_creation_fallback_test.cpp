// Creating the full-screen device on the recording Direct3D: what is asked for from the chosen
// mode or the desktop, the silent replacements of a refused depth format or multisample type, the
// choice of vertex processing, the 640 x 480 fallback, the result codes and the error boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/device_setup.h"
#include "platform/native/recording_device.h"
#include "host/user_message.h"

namespace skv {

namespace {

using skv::CreateDeviceCall;
using skv::RecordingAdapter;
using skv::RecordingDirect3D;

// A made-up value with no window behind it: the tests only hand it over and compare it with the
// focus window CreateDevice received.
const HWND kFocus = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4242));

struct ShownMessage {
  std::string text, caption;
  MessageIcon icon;
};
// A global, because the hook is a plain function with no argument that could carry the fixture.
// SetUp empties it for each test, and a test that looks at several boxes empties it again in
// between.
std::vector<ShownMessage> gShown;
void RecordMessage(const char* text, const char* caption, MessageIcon icon) { gShown.push_back({text, caption, icon}); }

// A run log written to a file of its own; Lines() reads back what followed the header.
class LogFile {
 public:
  // The object's own address goes into the file name, so two LogFile objects alive at once in one
  // process write to different files.
  LogFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("skv_device_log_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt"))
                .string();
    log.Open(path_.c_str());
  }
  // The log is closed before the file is removed, since Windows generally refuses to delete a file
  // that is still open.
  ~LogFile() {
    log.Close();
    std::remove(path_.c_str());
  }
  // Reads the file from disk while the log is still open, so a test sees just what has been
  // written out by then. Each call reads the file anew, and a later call includes the lines of
  // earlier steps.
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);  // "Log started" and ""
    return lines;
  }
  RunLog log;

 private:
  std::string path_;
};

// Gives each test a fresh adapter list, log file and cleared parameters, and catches user messages
// in gShown. A creation test calls Enumerate first, which fills d3d and the list, and then Create,
// which uses both; TearDown gives back what they made.
class DeviceCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gShown.clear();
    previousHook_ = SetUserMessageHook(RecordMessage);
  }
  void TearDown() override {
    SetUserMessageHook(previousHook_);
    // The device goes before the Direct3D object that made it. Either may be null: creation can
    // fail, and some tests make no device.
    if (device) device->Release();
    if (d3d) d3d->Release();
  }

  // The adapter list as start-up builds it, with the settings' mode chosen.
  void Enumerate(const RecordingAdapter& adapter, int width, int height, int bits, int fsaa) {
    // The fixture keeps the reference that new gives; the list gets the bare pointer without one
    // of its own, so TearDown releases the object once.
    d3d = new RecordingDirect3D({adapter});
    list->d3d = d3d;
    // On failure ASSERT leaves this helper only, not the test that called it. The listing must
    // come before SelectVideoMode, which picks from the modes it found.
    ASSERT_EQ(EnumerateAdapters(*list), 0);
    SelectVideoMode(*list, width, height, bits, fsaa);
  }

  // The parameters and the device land in the fixture's members, where the test can inspect them
  // and TearDown can release the device.
  int Create(const FullScreenRequest& request) {
    return CreateFullScreenDevice(d3d, list->CurrentDevice(), request, logFile.log, params, &device);
  }

  std::unique_ptr<AdapterList> list = std::make_unique<AdapterList>();
  RecordingDirect3D* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  D3DPRESENT_PARAMETERS params{};
  LogFile logFile;

 private:
  UserMessageHook previousHook_ = nullptr;
};

// One row of the table: the conditions first, then what must come out. Rows are filled by
// position, so a new field in the middle shifts the values after it in each row.
struct CreationCase {
  const char* name;
  std::function<void(RecordingAdapter&)> adapter;  // changes to the default adapter
  int width, height, bits, fsaa;                   // the settings' mode
  FullScreenRequest request;
  // Asked anew at each call, so a row can refuse the first attempt and let the fallback pass; null
  // refuses nothing.
  std::function<bool(const CreateDeviceCall&)> refuse;  // which CreateDevice calls fail
  // Set only after the listing, so a failure here meets the creation alone.
  HRESULT displayModeResult;                            // what reading the desktop mode returns
  // Expected:
  int result;
  // One when the first attempt succeeds, two when the fallback is tried, zero when creation gives
  // up before asking. With zero, the expected parameters below are not compared.
  size_t createCalls;
  // These describe the last call, so in a row with two calls they are the fallback's values.
  UINT backWidth, backHeight;
  D3DFORMAT backFormat, depthFormat;
  D3DMULTISAMPLE_TYPE multisample;
  DWORD vertexProcessing;
  // The whole log after its header, compared line for line: an empty list also demands that a
  // replaced depth format or sample type leaves no message.
  std::vector<std::string> logLines;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class DeviceCreationCases : public DeviceCreationTest, public ::testing::WithParamInterface<CreationCase> {};

// Runs one row: changes the adapter, lists it and selects the mode, arms the failures, creates the
// device, then compares result, log and call count before the parameters of the last call.
TEST_P(DeviceCreationCases, AsksForTheModeAndFallsBackAsItMust) {
  const CreationCase& c = GetParam();
  RecordingAdapter adapter = RecordingAdapter::Default();
  if (c.adapter) c.adapter(adapter);
  Enumerate(adapter, c.width, c.height, c.bits, c.fsaa);
  d3d->adapterDisplayModeResult = c.displayModeResult;
  // Calling an empty std::function would throw, so the hook is installed only for rows that have
  // one. It may hold c by reference because the parameter outlives the test body.
  if (c.refuse)
    d3d->failCreateDevice = [&c](const CreateDeviceCall& call) {
      return c.refuse(call) ? static_cast<HRESULT>(D3DERR_NOTAVAILABLE) : D3D_OK;
    };
  FullScreenRequest request = c.request;
  request.focusWindow = kFocus;

  EXPECT_EQ(Create(request), c.result);
  // A device must be handed out exactly when the result is kDeviceReady; a failed creation leaves
  // the pointer null.
  EXPECT_EQ(device != nullptr, c.result == kDeviceReady);
  EXPECT_EQ(logFile.Lines(), c.logLines);
  ASSERT_EQ(d3d->CreateDeviceLog().size(), c.createCalls);
  if (c.createCalls == 0) return;

  const CreateDeviceCall& last = d3d->CreateDeviceLog().back();
  EXPECT_EQ(last.adapter, 0u);
  EXPECT_EQ(last.deviceType, D3DDEVTYPE_HAL);
  EXPECT_EQ(last.focusWindow, kFocus);
  EXPECT_EQ(last.behaviorFlags, c.vertexProcessing);
  const D3DPRESENT_PARAMETERS& p = last.params;
  EXPECT_EQ(p.Windowed, FALSE);
  // Direct3D 8 allows multisampling only with the discard swap effect, so the rows with samples
  // depend on this value.
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(p.BackBufferCount, 1u);
  // Zero asks for the default refresh rate, and in the next check for the default presentation
  // interval. Modes that differ in rate alone are one entry in the mode list, so there is no
  // chosen rate to pass on.
  EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);
  // With no device window given, a full-screen device uses the focus window.
  EXPECT_EQ(p.hDeviceWindow, nullptr);
  EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
  EXPECT_EQ(p.BackBufferWidth, c.backWidth);
  EXPECT_EQ(p.BackBufferHeight, c.backHeight);
  EXPECT_EQ(p.BackBufferFormat, c.backFormat);
  EXPECT_EQ(p.AutoDepthStencilFormat, c.depthFormat);
  EXPECT_EQ(p.MultiSampleType, c.multisample);
  // The framework keeps what was asked for last, fallback values included.
  EXPECT_EQ(params.BackBufferWidth, c.backWidth);
  EXPECT_EQ(params.BackBufferFormat, c.backFormat);
}

constexpr DWORD kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kSoftware = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
// The first field is false, so size and format come from the mode selected in the list, not from
// the request.
const FullScreenRequest kChosenMode{};
// Size from the request, format from the desktop mode: with the settings at 640 x 480 in 16 bits,
// the desktop_settings row still asks for 1280 x 1024 in X8R8G8B8.
const FullScreenRequest kDesktop{true, 1280, 1024, nullptr};
const FullScreenRequest kTestWindow{true, 600, 400, nullptr};  // the /t window's client area
const std::vector<std::string> kFallbackLog = {"Cant create HAL D3D_Device, try use safe mode."};

bool Always(const CreateDeviceCall&) { return true; }
// Refuses each width other than 640, so also narrower ones: the 600 of kTestWindow is turned down
// and only the 640 x 480 fallback passes.
bool WiderThan640(const CreateDeviceCall& call) { return call.params.BackBufferWidth != 640; }

// Values follow the field order of CreationCase. In antialiasing_kept, 800, 600, 16, 4 select an
// R5G6B5 mode with four samples, and one call with D3DMULTISAMPLE_4_SAMPLES must follow. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, DeviceCreationCases,
    ::testing::Values(CreationCase{"chosen_mode",
                                   nullptr,
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      CreationCase{"antialiasing_kept",
                                   nullptr,
                                   800,
                                   600,
                                   16,
                                   4,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   800,
                                   600,
                                   D3DFMT_R5G6B5,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_4_SAMPLES,
                                   kHardware,
                                   {}},
                      // Four samples exist in 32 bits only: the 16-bit back buffer gets none.
                      CreationCase{"antialiasing_refused_for_the_format",
                                   [](RecordingAdapter& a) {
                                     // Replaces the whole default set, so the R5G6B5 mode with
                                     // four samples has no matching pair. The device is still
                                     // created in one call and the log stays empty.
                                     a.multiSampleTypes = {{D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES}};
                                   },
                                   800,
                                   600,
                                   16,
                                   4,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   800,
                                   600,
                                   D3DFMT_R5G6B5,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      // D24S8 matches the 32-bit formats only: the 16-bit back buffer gets D16.
                      CreationCase{"depth_refused_for_the_format",
                                   [](RecordingAdapter& a) {
                                     // D24S8 itself stays available; only its pairing with an
                                     // R5G6B5 target is refused. The replacement happens before
                                     // CreateDevice is called, which is why one call is expected
                                     // and not two.
                                     a.depthMismatches = {{D3DFMT_R5G6B5, D3DFMT_D24S8}};
                                   },
                                   1024,
                                   768,
                                   16,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_R5G6B5,
                                   D3DFMT_D16,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      CreationCase{"desktop_settings",
                                   nullptr,
                                   640,
                                   480,
                                   16,
                                   0,
                                   kDesktop,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1280,
                                   1024,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      CreationCase{"desktop_24_bit_becomes_16",
                                   [](RecordingAdapter& a) { a.desktopMode.Format = D3DFMT_R8G8B8; },
                                   640,
                                   480,
                                   32,
                                   0,
                                   kDesktop,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1280,
                                   1024,
                                   D3DFMT_R5G6B5,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      // The bit that decides is the system-memory TL vertices, not hardware transform and lighting.
                      CreationCase{"hardware_vertices_without_the_transform_bit",
                                   [](RecordingAdapter& a) { a.caps.DevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY; },
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}},
                      CreationCase{"software_vertices_without_system_memory_tl",
                                   [](RecordingAdapter& a) { a.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT; },
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kSoftware,
                                   {}},
                      CreationCase{"software_vertices_without_vertex_shaders",
                                   [](RecordingAdapter& a) { a.caps.VertexShaderVersion = 0; },
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3D_OK,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kSoftware,
                                   {}},
                      // The test window's size full screen is refused: 640 x 480 in 16 bits, D16, no samples,
                      // software vertex processing.
                      CreationCase{"refused_size_falls_back_to_640x480", nullptr, 1024, 768, 32, 2, kTestWindow,
                                   WiderThan640, D3D_OK, kDeviceReady, 2, 640, 480, D3DFMT_R5G6B5, D3DFMT_D16,
                                   D3DMULTISAMPLE_NONE, kSoftware, kFallbackLog},
                      CreationCase{
                          "fallback_refused_too",
                          nullptr,
                          1024,
                          768,
                          32,
                          0,
                          kChosenMode,
                          Always,
                          D3D_OK,
                          kNoDeviceCreated,
                          2,
                          640,
                          480,
                          D3DFMT_R5G6B5,
                          D3DFMT_D16,
                          D3DMULTISAMPLE_NONE,
                          kSoftware,
                          {"Cant create HAL D3D_Device, try use safe mode.", "Cant create any HAL D3D_Device!"}},
                      CreationCase{"desktop_unreadable_with_desktop_settings",
                                   nullptr,
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kDesktop,
                                   nullptr,
                                   D3DERR_INVALIDCALL,
                                   kDesktopModeUnreadable,
                                   0,
                                   0,
                                   0,
                                   D3DFMT_UNKNOWN,
                                   D3DFMT_UNKNOWN,
                                   D3DMULTISAMPLE_NONE,
                                   0,
                                   {"Cant get Desktop DisplayMode!"}},
                      // Without desktop settings the desktop mode is not needed.
                      CreationCase{"desktop_unreadable_with_a_chosen_mode",
                                   nullptr,
                                   1024,
                                   768,
                                   32,
                                   0,
                                   kChosenMode,
                                   nullptr,
                                   D3DERR_INVALIDCALL,
                                   kDeviceReady,
                                   1,
                                   1024,
                                   768,
                                   D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8,
                                   D3DMULTISAMPLE_NONE,
                                   kHardware,
                                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box texts are not the log lines: the log has "Cant get Desktop DisplayMode!" where the box
// ends in a full stop. Success has no text, hence the null pointer.
TEST(DeviceCreationResults, EachFailureHasTheTextOfItsBox) {
  EXPECT_EQ(DeviceCreationFailureText(kDeviceReady), nullptr);
  EXPECT_STREQ(DeviceCreationFailureText(kDesktopModeUnreadable), "Cant get Desktop DisplayMode.");
  EXPECT_STREQ(DeviceCreationFailureText(kNoDeviceCreated), "Could not find any compatible Direct3D\ndevices.");
}

// ShowDeviceError must return the code it was given, so a caller can show the box and pass on the
// error in one statement. A code without a text of its own, here the third, is shown as its eight
// hexadecimal digits.
TEST_F(DeviceCreationTest, ErrorBoxesOfTheDeviceLayer) {
  struct Case {
    HRESULT code;
    const char* text;
  };
  const Case cases[] = {
      {kErrNoDirect3D,
       "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
       "installed on your\nsystem."},
      {kErrNoCompatibleDevice, "Could not find any compatible Direct3D\ndevices."},
      {static_cast<HRESULT>(0x8876086Cu), "Direct3D error 0x8876086C."},
  };
  for (const Case& c : cases) {
    gShown.clear();
    EXPECT_EQ(ShowDeviceError(c.code, logFile.log), c.code);
    ASSERT_EQ(gShown.size(), 1u) << c.text;
    EXPECT_EQ(gShown[0].text, c.text);
    EXPECT_EQ(gShown[0].caption, "Error!");
    EXPECT_EQ(gShown[0].icon, MessageIcon::Error);
  }
  // Each text goes to the log as well (the multi-line ones as their lines).
  const std::vector<std::string> lines = logFile.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Direct3D error 0x8876086C.");
}

TEST_F(DeviceCreationTest, NoUsableAdapterShowsItsBoxAndLetsGoOfDirect3D) {
  RecordingAdapter small = RecordingAdapter::Default();
  // Neither mode qualifies: 320 x 240 is too small, and 800 x 360 is wide enough but too low. With
  // no mode left the adapter is dropped and the list ends up empty.
  small.modes = {{320, 240, 60, D3DFMT_X8R8G8B8}, {800, 360, 60, D3DFMT_R5G6B5}};
  d3d = new RecordingDirect3D({small});
  d3d->AddRef();  // the list's reference, which ListAdapters gives back
  list->d3d = d3d;
  EXPECT_EQ(ListAdapters(*list, logFile.log), kErrNoCompatibleDevice);
  EXPECT_EQ(list->d3d, nullptr);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, "Could not find any compatible Direct3D\ndevices.");
  // AddRef returns the new count, so 2 means that one reference was left before the call. The
  // Release after it undoes the probe, and TearDown drops the last one.
  EXPECT_EQ(d3d->AddRef(), 2u);  // only the test's reference was left
  d3d->Release();
  const std::vector<std::string> lines = logFile.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Cant Enumerate Device List");

  gShown.clear();
  // This object has just the reference from new, which the list borrows. After success
  // ListAdapters leaves it in place, so the test releases it itself at the end; TearDown knows
  // only d3d.
  RecordingDirect3D* usable = new RecordingDirect3D();
  list->d3d = usable;
  EXPECT_EQ(ListAdapters(*list, logFile.log), 0);
  EXPECT_EQ(list->d3d, usable);
  EXPECT_TRUE(gShown.empty());
  EXPECT_EQ(logFile.Lines().back(), "Enumerate Device List complete");
  usable->Release();
}

}  // namespace

}  // namespace skv
