// OskavalTestPeer.h - the tests' way into the manager's private steps and the
// singleton's state, without any help from the installed headers.
//
// The usual access rules do not apply to the names in an explicit
// instantiation, so instantiating Reach<Key, &Class::member> compiles for a
// private member, and the friend function it defines, reach(Key), hands that
// member's address to whoever calls it. Reach, its keys and its
// instantiations lie in this header's unnamed namespace, so every file that
// includes the header instantiates its own Reach, once. For another
// Singleton<T>, a test file instantiates the SingletonInstanceKey line below
// for its T, in its own unnamed namespace.
//
// Threads: the peers only forward; what they reach keeps its own contract.
#pragma once

#include <Oskaval.h>

#include <atomic>
#include <list>
#include <string>

// GCC notes that each key's friend, declared in a template, is no template.
// It is not meant to be one: every Reach defines the function for its key.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-template-friend"
#endif

namespace {

template <class Key, typename Key::Type member>
struct Reach {
    friend typename Key::Type reach(Key) { return member; }
};

struct GetUpdatePathKey {
    using Type = Oskaval::Error (Oskaval::*)(std::string&);
    friend Type reach(GetUpdatePathKey);
};
struct ReadDirectoryFileNamesKey {
    using Type = std::list<QString> (Oskaval::*)(const std::string&, const std::string&);
    friend Type reach(ReadDirectoryFileNamesKey);
};
struct IsValidKey {
    using Type = bool (*)(std::string);
    friend Type reach(IsValidKey);
};
struct CreateServiceOfferingEntityKey {
    using Type = Oskaval::Error (Oskaval::*)(const QString&, ServiceOfferingEntity&);
    friend Type reach(CreateServiceOfferingEntityKey);
};

template <class T>
struct SingletonInstanceKey {
    using Type = std::atomic<T*>*;
    friend Type reach(SingletonInstanceKey);
};
template <class T>
struct SingletonMutexKey {
    using Type = boost::mutex*;
    friend Type reach(SingletonMutexKey);
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template struct Reach<GetUpdatePathKey, &Oskaval::getUpdatePath>;
template struct Reach<ReadDirectoryFileNamesKey, &Oskaval::readDirectoryFileNames>;
template struct Reach<IsValidKey, &Oskaval::isValid>;
template struct Reach<CreateServiceOfferingEntityKey, &Oskaval::createServiceOfferingEntity>;
template struct Reach<SingletonInstanceKey<Oskaval>, &Singleton<Oskaval>::m_instance>;
template struct Reach<SingletonMutexKey<Oskaval>, &Singleton<Oskaval>::m_mutex>;

}  // namespace

class OskavalTestPeer {
public:
    static Oskaval::Error getUpdatePath(Oskaval& manager, std::string& path)
    {
        return (manager.*reach(GetUpdatePathKey{}))(path);
    }
    static std::list<QString> readDirectoryFileNames(Oskaval& manager, const std::string& dir,
                                                     const std::string& pattern)
    {
        return (manager.*reach(ReadDirectoryFileNamesKey{}))(dir, pattern);
    }
    static bool isValid(std::string text) { return reach(IsValidKey{})(std::move(text)); }
    static Oskaval::Error createServiceOfferingEntity(Oskaval& manager, const QString& path,
                                                      ServiceOfferingEntity& entity)
    {
        return (manager.*reach(CreateServiceOfferingEntityKey{}))(path, entity);
    }
};

struct SingletonTestPeer {
    // Forgets the instance (leaking it), as if the library were fresh.
    template <class T>
    static void forget()
    {
        reach(SingletonInstanceKey<T>{})->store(nullptr);
    }
    template <class T>
    static T* current()
    {
        return reach(SingletonInstanceKey<T>{})->load();
    }
    template <class T>
    static boost::mutex& mutex()
    {
        return *reach(SingletonMutexKey<T>{});
    }
};
