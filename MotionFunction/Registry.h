#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// The objects of one kind that the facade creates and owns, in the order they were added, with an
// index by configured name. The first object added under a name is the one the index finds; a
// later one of the same name stays in the list but is not reachable by name.
template <class T>
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { clear(); }

    // Takes the object, without a name (cards); a null object is not kept. Returns the object.
    T* add(std::unique_ptr<T> pObject) {
        if (pObject == nullptr) return nullptr;
        m_vObjects.push_back(std::move(pObject));
        return m_vObjects.back().get();
    }

    // Takes the object and indexes it under strName unless an earlier object holds that name.
    T* add(std::unique_ptr<T> pObject, const std::string& strName) {
        T* pAdded = add(std::move(pObject));
        if (pAdded != nullptr) m_mpByName.emplace(strName, pAdded);
        return pAdded;
    }

    // Compared exactly; null when no object has the name.
    T* find(const std::string& strName) const {
        auto it = m_mpByName.find(strName);
        return it != m_mpByName.end() ? it->second : nullptr;
    }

    // The objects in the order they were added; the registry keeps owning them.
    std::vector<T*> list() const {
        std::vector<T*> vList;
        vList.reserve(m_vObjects.size());
        for (const std::unique_ptr<T>& pObject : m_vObjects) vList.push_back(pObject.get());
        return vList;
    }

    // The name index, for the parts that take the objects by name (the axis manager, the
    // coordinate window).
    const std::map<std::string, T*>& index() const { return m_mpByName; }

    bool empty() const { return m_vObjects.empty(); }

    // Destroys every object, first added first, calling onRelease(const T*) just before each one.
    // The registry is empty (storage given back) before the first destructor runs, so that
    // nothing reached from a destructor finds an object already gone.
    template <class OnRelease>
    void clear(OnRelease onRelease) {
        std::vector<std::unique_ptr<T>> vObjects;
        vObjects.swap(m_vObjects);
        std::map<std::string, T*>().swap(m_mpByName);
        for (std::unique_ptr<T>& pObject : vObjects) {
            onRelease(static_cast<const T*>(pObject.get()));
            pObject.reset();
        }
    }

    void clear() {
        clear([](const T*) {});
    }

private:
    std::vector<std::unique_ptr<T>> m_vObjects;
    std::map<std::string, T*> m_mpByName;
};

}  // namespace orv
