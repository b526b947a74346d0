// libVexmorSound: sound effects at places of the maze, looped and faded sounds, and the
// game system's music tracks, on OpenAL Soft. Plain C exports, bound by name.
//
// Decisions every caller relies on:
// - Positions are in cells, on the renderer's axes (x right, y down, z ahead at heading 0),
//   multiplied by the world scale; the listener stands where the last VXSListener or
//   VXSListenerFromVXV call put it.
// - Sound files are RIFF WAVE PCM, 8 or 16 bit, mono or stereo, found in the places given by
//   VXSSetSoundDir (folders or resource archives, searched in the order given). A stereo
//   file played at a place is mixed to mono so that it pans; a background loop keeps both
//   channels.
// - Handles carry a generation count, are always above 0, and a freed or unknown handle is
//   refused. Sound handles and voice handles (loops, plays) live in separate tables whose
//   handles never coincide (voice handles carry bit 30).
// - VXSStop fades a loop out over its fade-out time; VXSUnload of a loop frees it when that
//   fade ends. VXSUnload of a sound frees it and every voice playing it.
// - A device mixes only while something plays: it sleeps when its last sound has ended
//   (noticed at the next call, or when that sound's time is up) and wakes for the next one.
// - Music tracks are TrackNN.ogg (or TrackNN.wav) in the folder VXSCdSetFolder names,
//   streamed by a thread private to the library on a device of their own, so music plays
//   with sound effects off and needs no VXSInit.
// - All calls come from the program's one thread.
#pragma once

#include <cstdint>

#if defined(VEXMORSOUND_BUILDING)
#define VEXMORSOUND_API __attribute__((visibility("default")))
#else
#define VEXMORSOUND_API
#endif

extern "C" {

// Reads the renderer's camera: x, y, z in cells, pitch, heading, roll in turns (the
// renderer's Location record); returns its argument.
using VxsCameraReader = float* (*)(float* location);

// "" forgets every place; else adds a folder or a resource archive (.VXR). 1 when added.
VEXMORSOUND_API std::int32_t VXSSetSoundDir(const char* path);
// Metres (sound units) per cell; above 0. 1 when taken.
VEXMORSOUND_API std::int32_t VXSSetWorldScale(float scale);
// Opens the sound device; 1 when it runs (also when it already ran), 0 when it cannot.
VEXMORSOUND_API std::int32_t VXSInit(std::uint32_t window);
// Stops every voice, frees every sound and closes the device.
VEXMORSOUND_API void VXSDone();
// A sound handle for the file, or 0 (no device, not found, not a PCM WAVE file).
VEXMORSOUND_API std::int32_t VXSLoadWAVFile(const char* name);
// Plays a sound once at `position` (three Singles; null is the listener's place) with volume
// 0..1; `velocity` is accepted and not used. A voice handle, or 0 when it cannot play.
VEXMORSOUND_API std::int32_t VXSPlay(std::int32_t sound, float volume, const float* position,
                                     const float* velocity);
// Repeats a sound at `position` until stopped; a voice handle or 0.
VEXMORSOUND_API std::int32_t VXSLoop(std::int32_t sound, float volume, const float* position);
// Repeats a sound where the listener is, fading from `startVolume` to `volume` in `fadeIn`
// seconds; VXSStop fades it out in `fadeOut` seconds. A voice handle or 0.
VEXMORSOUND_API std::int32_t VXSLoopFade(std::int32_t sound, float volume, float startVolume, float fadeIn,
                                         float fadeOut);
// Fades a voice out (a plain play or object loop stops at once). 1 when the voice was live.
VEXMORSOUND_API std::int32_t VXSStop(std::int32_t voice);
// A voice: freed when its fade ends. A sound: freed with its voices. 1 when the handle was live.
VEXMORSOUND_API std::int32_t VXSUnload(std::int32_t handle);
// A fixed listener at `position` facing `ahead` (renderer axes, in cells times `scale`).
VEXMORSOUND_API std::int32_t VXSListener(float scale, const float* ahead, const float* position);
// The listener at the renderer's camera, read through the function VXSSetCameraReader gave;
// 0 when none was given.
VEXMORSOUND_API std::int32_t VXSListenerFromVXV(float scale);
// The function that reads the renderer's camera (the bridge passes VXVGetCameraPos); null forgets it.
VEXMORSOUND_API void VXSSetCameraReader(VxsCameraReader reader);

// The folder that holds the music tracks. 1 when it exists.
VEXMORSOUND_API std::int32_t VXSCdSetFolder(const char* path);
// Starts a track from its beginning (ending the one that played); 1 when it plays.
VEXMORSOUND_API std::int32_t VXSCdPlayTrack(std::int32_t track);
VEXMORSOUND_API void VXSCdStop();
// 1 while a track plays.
VEXMORSOUND_API std::int32_t VXSCdIsPlaying();
// Music volume 0..127 (values outside are clamped).
VEXMORSOUND_API void VXSCdSetVolume(std::int32_t volume);

// Tests: with a rate above 0, the devices opened from now on are loopback devices of that
// rate (stereo, float) that play only when rendered, and music runs without its thread; 0
// returns to real devices. Takes effect for devices opened afterwards.
VEXMORSOUND_API void VXSTestLoopback(std::int32_t rate);
// Renders `frames` stereo frames (left, right interleaved) of the effects or the music device
// and moves their clocks on; 0 when that device is not a loopback device.
VEXMORSOUND_API std::int32_t VXSTestRender(float* out, std::int32_t frames);
VEXMORSOUND_API std::int32_t VXSTestRenderMusic(float* out, std::int32_t frames);
// 1 while the effects device mixes; 0 while it sleeps (nothing plays) or is closed.
VEXMORSOUND_API std::int32_t VXSTestMixing();
// 1 while the music device mixes; 0 while it sleeps (no track plays) or is closed.
VEXMORSOUND_API std::int32_t VXSTestMusicMixing();

using VXSSetSoundDirFn = std::int32_t (*)(const char*);
using VXSSetWorldScaleFn = std::int32_t (*)(float);
using VXSInitFn = std::int32_t (*)(std::uint32_t);
using VXSDoneFn = void (*)();
using VXSLoadWAVFileFn = std::int32_t (*)(const char*);
using VXSPlayFn = std::int32_t (*)(std::int32_t, float, const float*, const float*);
using VXSLoopFn = std::int32_t (*)(std::int32_t, float, const float*);
using VXSLoopFadeFn = std::int32_t (*)(std::int32_t, float, float, float, float);
using VXSStopFn = std::int32_t (*)(std::int32_t);
using VXSUnloadFn = std::int32_t (*)(std::int32_t);
using VXSListenerFn = std::int32_t (*)(float, const float*, const float*);
using VXSListenerFromVXVFn = std::int32_t (*)(float);
using VXSSetCameraReaderFn = void (*)(VxsCameraReader);
using VXSCdSetFolderFn = std::int32_t (*)(const char*);
using VXSCdPlayTrackFn = std::int32_t (*)(std::int32_t);
using VXSCdStopFn = void (*)();
using VXSCdIsPlayingFn = std::int32_t (*)();
using VXSCdSetVolumeFn = void (*)(std::int32_t);
}
