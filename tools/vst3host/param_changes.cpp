#include "param_changes.h"

#include "vst3_abi.h"

struct ParamChanges::Queue {
    struct Point {
        int32 offset;
        ParamValue value;
    };
    struct Iface : IParamValueQueue {
        Queue* owner;
    };
    static Queue* self(IParamValueQueue* queue) { return static_cast<Iface*>(queue)->owner; }

    static tresult queryInterface(IParamValueQueue* queue, const TUID iid, void** obj) {
        if (uidEqual(iid, Steinberg_FUnknown_iid) ||
            uidEqual(iid, Steinberg_Vst_IParamValueQueue_iid)) {
            *obj = queue;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParamValueQueue*) { return 1; }
    static uint32 release(IParamValueQueue*) { return 1; }
    static ParamID getParameterId(IParamValueQueue* queue) { return self(queue)->id; }
    static int32 getPointCount(IParamValueQueue* queue) {
        return static_cast<int32>(self(queue)->points.size());
    }
    static tresult getPoint(IParamValueQueue* queue, int32 index, int32* sampleOffset,
                            ParamValue* value) {
        Queue* me = self(queue);
        if (index < 0 || static_cast<size_t>(index) >= me->points.size()) {
            return kInvalidArgument;
        }
        *sampleOffset = me->points[static_cast<size_t>(index)].offset;
        *value = me->points[static_cast<size_t>(index)].value;
        return kResultOk;
    }
    static tresult addPoint(IParamValueQueue* queue, int32 sampleOffset, ParamValue value,
                            int32* index) {
        Queue* me = self(queue);
        *index = static_cast<int32>(me->points.size());
        me->points.push_back({sampleOffset, value});
        return kResultOk;
    }
    static const IParamValueQueueVtbl vtbl;

    Queue() : iface{{&vtbl}, this} {}

    Iface iface;
    ParamID id = 0;
    std::vector<Point> points;
};

const IParamValueQueueVtbl ParamChanges::Queue::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .getParameterId = getParameterId,
    .getPointCount = getPointCount,
    .getPoint = getPoint,
    .addPoint = addPoint,
};

const IParameterChangesVtbl ParamChanges::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .getParameterCount = getParameterCount,
    .getParameterData = getParameterData,
    .addParameterData = addParameterData,
};

ParamChanges::ParamChanges() : iface_{{&vtbl}, this} {}
ParamChanges::~ParamChanges() = default;

ParamChanges::Queue* ParamChanges::openQueue(ParamID id, int32* index) {
    for (size_t i = 0; i < used_; ++i) {
        if (queues_[i]->id == id) {
            *index = static_cast<int32>(i);
            return queues_[i].get();
        }
    }
    if (used_ == queues_.size()) {
        queues_.push_back(std::make_unique<Queue>());
    }
    Queue* queue = queues_[used_].get();
    queue->id = id;
    queue->points.clear();
    *index = static_cast<int32>(used_++);
    return queue;
}

void ParamChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    openQueue(id, &index)->points.push_back({offset, value});
}

void ParamChanges::clear() {
    used_ = 0;
}

tresult ParamChanges::queryInterface(IParameterChanges* changes, const TUID iid, void** obj) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) ||
        uidEqual(iid, Steinberg_Vst_IParameterChanges_iid)) {
        *obj = changes;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 ParamChanges::getParameterCount(IParameterChanges* changes) {
    return static_cast<int32>(self(changes)->used_);
}

IParamValueQueue* ParamChanges::getParameterData(IParameterChanges* changes, int32 index) {
    ParamChanges* me = self(changes);
    if (index < 0 || static_cast<size_t>(index) >= me->used_) {
        return nullptr;
    }
    return &me->queues_[static_cast<size_t>(index)]->iface;
}

// Plug-ins add their output changes here; our tools read none, but the
// queues are real so that a plug-in which writes them works as it would in
// any host.
IParamValueQueue* ParamChanges::addParameterData(IParameterChanges* changes, const ParamID* id,
                                                 int32* index) {
    return &self(changes)->openQueue(*id, index)->iface;
}
