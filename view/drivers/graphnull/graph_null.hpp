// The recording graph driver (libGraphNull.so): what it answers and what it saw.
// Tests reach the one log of the loaded driver through GraphNullGetLog.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vxv {

struct GraphNullLog {
    // Every call, in order, as "Object.Operation arguments"; objects are named by kind
    // and a number counted from 1 per kind ("Texture2").
    std::vector<std::string> calls;
    // Calls that broke the driver's rules (a released object used, a draw outside a
    // frame, an index beyond the vertices, a reference dropped below zero).
    std::vector<std::string> violations;

    // Answers.
    bool makeFails = false;
    bool accelerated = true;
    bool beginFrameResult = true;
    std::int32_t viewport[2] = {640, 480};
    int lineHeight = 16;
    int charWidth = 8; // every character
    std::int32_t textureSize[2] = {128, 128};
    int materialFrames = 1;
    // Whether a texture or model named by Load asks the loader at once (as the GL
    // driver does at first use).
    bool loadOnName = false;
    // What materials answer about themselves.
    bool materialsFlexible = false;
    bool materialsLit = true;
    bool materialsWorldMapped = false;
    // What object instances answer to collision tests: a push-out moves the centre
    // 0.01 along x; a segment test shortens the vector to that fraction (below 0:
    // no hit).
    bool instancesPushOut = false;
    float instancesHitFraction = -1;
    // Whether cameras answer sphere tests by their view volume (the view angle across the
    // viewport's width, its aspect and the clip range) and their portals; else every
    // sphere is visible.
    bool camerasCull = false;

    // The data of every model vertex added, in order (position, normal, u, v).
    std::vector<std::array<float, 8>> vertices;
    std::vector<int> vertexFlags; // the flags of each

    int liveObjects = 0;              // objects made and not yet freed
    std::map<std::string, int> names; // objects made per kind, for their names

    // Calls whose text begins with the prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
    // Back to the first answers; the count of live objects stays.
    void Reset() {
        const int live = liveObjects;
        *this = GraphNullLog{};
        liveObjects = live;
    }
};

} // namespace vxv

extern "C" vxv::GraphNullLog* GraphNullGetLog();
