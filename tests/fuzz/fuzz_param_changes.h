// Parameter changes as a careless host may hand them over: counts that do
// not match the queues and points behind them, null queues, failing
// getPoint calls, and any id, offset and value.
#pragma once

#include <memory>
#include <vector>

#include "vst3_abi.h"

// Implements the host's side of parameter changes with public fields that a harness fills in
// freely. The list hands out queues and the queues hand out points, each through a vtable whose
// functions find their object by an owner pointer. Reported counts are stored apart from the
// vectors and never reconciled with them, while lookups check the vectors' real sizes. A wrong
// count therefore leads to a null queue or a refused point, not to a read out of bounds.
struct FuzzPoint {
    int32 offset;
    ParamValue value;
};

// One parameter's points, in the order they were added to the vector; nothing sorts them or checks
// their offsets. Copying is deleted because the interface holds the address of its own object.
class FuzzQueue {
  public:
    FuzzQueue() { iface_.vtbl = &vtbl; }
    FuzzQueue(const FuzzQueue&) = delete;
    FuzzQueue& operator=(const FuzzQueue&) = delete;

    ParamID id = 0;
    int32 reportedPoints = 0; // what getPointCount says
    bool getPointFails = false;
    std::vector<FuzzPoint> points;

    IParamValueQueue* iface() { return &iface_; }

    // What getPoint hands out for `index`, or null when it answers kResultFalse.
    const FuzzPoint* pointAt(int32 index) const {
        // Tests the real size, not reportedPoints. With 2 points and 5 reported, indices 2 to 4
        // give null. The returned pointer lasts only until the vector changes.
        if (getPointFails || index < 0 || index >= static_cast<int32>(points.size())) {
            return nullptr;
        }
        return &points[static_cast<size_t>(index)];
    }

  private:
    struct Iface : IParamValueQueue {
        FuzzQueue* owner;
    };
    static FuzzQueue* self(IParamValueQueue* q) { return static_cast<Iface*>(q)->owner; }

    static tresult queryInterface(IParamValueQueue*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParamValueQueue*) { return 1; }
    // Releasing never frees a queue; its lifetime is that of the C++ object.
    static uint32 release(IParamValueQueue*) { return 1; }
    static ParamID getParameterId(IParamValueQueue* q) { return self(q)->id; }
    static int32 getPointCount(IParamValueQueue* q) { return self(q)->reportedPoints; }
    static tresult getPoint(IParamValueQueue* q, int32 index, int32* offset, ParamValue* value) {
        const FuzzPoint* point = self(q)->pointAt(index);
        // On failure the outputs stay untouched, so a caller that ignores the result keeps
        // whatever it had in them.
        if (!point) {
            return kResultFalse;
        }
        *offset = point->offset;
        *value = point->value;
        return kResultOk;
    }
    static tresult addPoint(IParamValueQueue*, int32, ParamValue, int32*) { return kResultFalse; }
    static constexpr IParamValueQueueVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .getParameterId = getParameterId,
        .getPointCount = getPointCount,
        .getPoint = getPoint,
        .addPoint = addPoint,
    };

    Iface iface_{{}, this};
};

// Owns its queues through unique_ptr, so a queue keeps its address, and its interface stays valid,
// while the vector grows. Removing an entry ends that queue's interface too.
class FuzzParamChanges {
  public:
    FuzzParamChanges() { iface_.vtbl = &vtbl; }
    FuzzParamChanges(const FuzzParamChanges&) = delete;
    FuzzParamChanges& operator=(const FuzzParamChanges&) = delete;

    int32 reportedCount = 0;                        // what getParameterCount says
    std::vector<std::unique_ptr<FuzzQueue>> queues; // a null entry is a null queue

    IParameterChanges* iface() { return &iface_; }

    // What getParameterData hands out for `index`.
    FuzzQueue* queueAt(int32 index) const {
        // An index past the end and a null entry both give null, so a caller can't tell them
        // apart.
        if (index < 0 || index >= static_cast<int32>(queues.size())) {
            return nullptr;
        }
        return queues[static_cast<size_t>(index)].get();
    }

  private:
    struct Iface : IParameterChanges {
        FuzzParamChanges* owner;
    };
    static FuzzParamChanges* self(IParameterChanges* c) { return static_cast<Iface*>(c)->owner; }

    static tresult queryInterface(IParameterChanges*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParameterChanges*) { return 1; }
    static uint32 release(IParameterChanges*) { return 1; }
    static int32 getParameterCount(IParameterChanges* c) { return self(c)->reportedCount; }
    static IParamValueQueue* getParameterData(IParameterChanges* c, int32 index) {
        FuzzQueue* queue = self(c)->queueAt(index);
        // The null test must come first, because iface() takes the address of a member of the
        // queue.
        return queue ? queue->iface() : nullptr;
    }
    // The list is read-only through the interface: adding gives null and leaves the index output
    // unwritten.
    static IParamValueQueue* addParameterData(IParameterChanges*, const ParamID*, int32*) {
        return nullptr;
    }
    static constexpr IParameterChangesVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .getParameterCount = getParameterCount,
        .getParameterData = getParameterData,
        .addParameterData = addParameterData,
    };

    // The empty braces initialise the base, and the constructor then sets its vtable pointer.
    Iface iface_{{}, this};
};
