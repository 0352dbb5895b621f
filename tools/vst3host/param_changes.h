// SPDX-License-Identifier: MIT
// Host-side parameter changes for one process call: a list of queues, one
// per parameter, each a list of (sample offset, normalized value) points.
// Our tools fill queues of the list's own with add(); tests hand over queues
// of theirs (a null one too, which hosts may hand over) and switch on what a
// careless host would do: counts that do not match the lists behind them and
// failing getPoint calls.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "vst3_abi.h"

class ParamValueQueue {
  public:
    struct Point {
        int32 offset;
        ParamValue value;
    };

    explicit ParamValueQueue(ParamID id = 0);
    // The interface record points back to this object.
    ParamValueQueue(const ParamValueQueue&) = delete;
    ParamValueQueue& operator=(const ParamValueQueue&) = delete;

    // Any offset is taken as it is, also outside the block.
    void add(int32 offset, ParamValue value) { points_.push_back({offset, value}); }
    void clear() { points_.clear(); }
    void failGetPoint(bool fail) { failGetPoint_ = fail; }
    // getPointCount answers this instead of the number of points, as a host
    // that miscounts would.
    void reportPointCount(int32 count) { reportedPoints_ = count; }
    int getPointCalls() const { return getPointCalls_; }
    IParamValueQueue* iface() { return &iface_; }

    ParamID id() const { return id_; }
    // What getPointCount answers.
    int32 pointCount() const {
        return reportedPoints_.value_or(static_cast<int32>(points_.size()));
    }
    // What getPoint hands out for `index`, or null where it answers kResultFalse.
    const Point* pointAt(int32 index) const;

  private:
    friend class ParamChanges; // reuses its own queues for other parameters

    struct Iface : IParamValueQueue {
        ParamValueQueue* owner;
    };
    static ParamValueQueue* self(IParamValueQueue* queue) {
        return static_cast<Iface*>(queue)->owner;
    }
    static tresult queryInterface(IParamValueQueue* queue, const TUID iid, void** obj);
    static uint32 addRef(IParamValueQueue*) { return 1; }
    static uint32 release(IParamValueQueue*) { return 1; }
    static ParamID getParameterId(IParamValueQueue* queue) { return self(queue)->id_; }
    static int32 getPointCount(IParamValueQueue* queue) { return self(queue)->pointCount(); }
    static tresult getPoint(IParamValueQueue* queue, int32 index, int32* sampleOffset,
                            ParamValue* value);
    static tresult addPoint(IParamValueQueue* queue, int32 sampleOffset, ParamValue value,
                            int32* index);
    static const IParamValueQueueVtbl vtbl;

    Iface iface_;
    ParamID id_;
    std::vector<Point> points_;
    std::optional<int32> reportedPoints_;
    bool failGetPoint_ = false;
    int getPointCalls_ = 0;
};

class ParamChanges {
  public:
    ParamChanges();
    // The interface record points back to this object.
    ParamChanges(const ParamChanges&) = delete;
    ParamChanges& operator=(const ParamChanges&) = delete;
    ~ParamChanges();

    // Appends a point to the parameter's queue, opening a queue of the
    // list's own if none in the list has that id.
    void add(ParamID id, int32 offset, ParamValue value);
    // Appends a queue the caller keeps (a null one too).
    void addQueue(ParamValueQueue* queue) { queues_.push_back(queue); }
    // Empties the list; the storage of its own queues is kept for the next
    // block.
    void clear();
    bool empty() const { return queues_.empty(); }
    // getParameterCount answers this instead of the number of queues.
    void reportQueueCount(int32 count) { reportedQueues_ = count; }
    IParameterChanges* iface() { return &iface_; }

    // What getParameterCount answers.
    int32 queueCount() const {
        return reportedQueues_.value_or(static_cast<int32>(queues_.size()));
    }
    // What getParameterData hands out for `index`: null past the list, or
    // where the list holds a null queue.
    ParamValueQueue* queueAt(int32 index) const;

  private:
    struct Iface : IParameterChanges {
        ParamChanges* owner;
    };
    static ParamChanges* self(IParameterChanges* changes) {
        return static_cast<Iface*>(changes)->owner;
    }
    static tresult queryInterface(IParameterChanges* changes, const TUID iid, void** obj);
    static uint32 addRef(IParameterChanges*) { return 1; }
    static uint32 release(IParameterChanges*) { return 1; }
    static int32 getParameterCount(IParameterChanges* changes) {
        return self(changes)->queueCount();
    }
    static IParamValueQueue* getParameterData(IParameterChanges* changes, int32 index);
    static IParamValueQueue* addParameterData(IParameterChanges* changes, const ParamID* id,
                                              int32* index);
    static const IParameterChangesVtbl vtbl;

    ParamValueQueue* openQueue(ParamID id, int32* index);

    Iface iface_;
    std::vector<ParamValueQueue*> queues_;              // the list handed to the plug-in
    std::vector<std::unique_ptr<ParamValueQueue>> own_; // the first ownUsed_ are in the list
    size_t ownUsed_ = 0;
    std::optional<int32> reportedQueues_;
};
