// Host-side parameter changes of our own: a list of queues, each a list of
// (sample offset, normalized value) points, as a host hands them to process.
// Counts that do not match the lists behind them and failing getPoint calls
// can be switched on, as a careless host would hand them over.
#pragma once

#include <optional>
#include <vector>

#include "vst3_abi.h"

class HostParamQueue {
  public:
    struct Point {
        int32 offset;
        ParamValue value;
    };

    explicit HostParamQueue(ParamID id) : id_(id) { iface_.vtbl = &vtbl; }
    // The interface record points back to this object.
    HostParamQueue(const HostParamQueue&) = delete;
    HostParamQueue& operator=(const HostParamQueue&) = delete;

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
    const Point* pointAt(int32 index) const {
        if (failGetPoint_ || index < 0 || index >= static_cast<int32>(points_.size())) {
            return nullptr;
        }
        return &points_[static_cast<size_t>(index)];
    }

  private:
    struct Iface : IParamValueQueue {
        HostParamQueue* owner;
    };
    static HostParamQueue* self(IParamValueQueue* q) { return static_cast<Iface*>(q)->owner; }

    static tresult queryInterface(IParamValueQueue*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParamValueQueue*) { return 1; }
    static uint32 release(IParamValueQueue*) { return 1; }
    static ParamID getParameterId(IParamValueQueue* q) { return self(q)->id_; }
    static int32 getPointCount(IParamValueQueue* q) { return self(q)->pointCount(); }
    static tresult getPoint(IParamValueQueue* q, int32 index, int32* offset, ParamValue* value) {
        HostParamQueue* me = self(q);
        ++me->getPointCalls_;
        const Point* point = me->pointAt(index);
        if (!point) {
            return kResultFalse;
        }
        *offset = point->offset;
        *value = point->value;
        return kResultOk;
    }
    static tresult addPoint(IParamValueQueue* q, int32 offset, ParamValue value, int32* index) {
        HostParamQueue* me = self(q);
        *index = static_cast<int32>(me->points_.size());
        me->add(offset, value);
        return kResultOk;
    }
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
    ParamID id_;
    std::vector<Point> points_;
    std::optional<int32> reportedPoints_;
    bool failGetPoint_ = false;
    int getPointCalls_ = 0;
};

class HostParamChanges {
  public:
    HostParamChanges() { iface_.vtbl = &vtbl; }
    // The interface record points back to this object.
    HostParamChanges(const HostParamChanges&) = delete;
    HostParamChanges& operator=(const HostParamChanges&) = delete;

    // Appends a queue (a null one too, which hosts may hand over).
    void addQueue(HostParamQueue* queue) { queues_.push_back(queue); }
    void clear() { queues_.clear(); }
    // getParameterCount answers this instead of the number of queues.
    void reportQueueCount(int32 count) { reportedQueues_ = count; }
    IParameterChanges* iface() { return &iface_; }

    // What getParameterCount answers.
    int32 queueCount() const {
        return reportedQueues_.value_or(static_cast<int32>(queues_.size()));
    }
    // What getParameterData hands out for `index`: null past the list, or
    // where the list holds a null queue.
    HostParamQueue* queueAt(int32 index) const {
        if (index < 0 || index >= static_cast<int32>(queues_.size())) {
            return nullptr;
        }
        return queues_[static_cast<size_t>(index)];
    }

  private:
    struct Iface : IParameterChanges {
        HostParamChanges* owner;
    };
    static HostParamChanges* self(IParameterChanges* c) { return static_cast<Iface*>(c)->owner; }

    static tresult queryInterface(IParameterChanges*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParameterChanges*) { return 1; }
    static uint32 release(IParameterChanges*) { return 1; }
    static int32 getParameterCount(IParameterChanges* c) { return self(c)->queueCount(); }
    static IParamValueQueue* getParameterData(IParameterChanges* c, int32 index) {
        HostParamQueue* queue = self(c)->queueAt(index);
        return queue ? queue->iface() : nullptr;
    }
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

    Iface iface_{{}, this};
    std::vector<HostParamQueue*> queues_;
    std::optional<int32> reportedQueues_;
};
