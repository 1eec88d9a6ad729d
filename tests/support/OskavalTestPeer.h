// OskavalTestPeer.h - the tests' way into the manager's private steps and the
// singleton's state. Declared a friend by Oskaval and Singleton.
#pragma once

#include <Oskaval.h>

#include <list>
#include <string>

class OskavalTestPeer {
public:
    static Oskaval::Error getUpdatePath(Oskaval& manager, std::string& path)
    {
        return manager.getUpdatePath(path);
    }
    static std::list<QString> readDirectoryFileNames(Oskaval& manager, const std::string& dir,
                                                     const std::string& pattern)
    {
        return manager.readDirectoryFileNames(dir, pattern);
    }
    static bool isValid(std::string text) { return Oskaval::isValid(std::move(text)); }
    static Oskaval::Error createServiceOfferingEntity(Oskaval& manager, const QString& path,
                                                      ServiceOfferingEntity& entity)
    {
        return manager.createServiceOfferingEntity(path, entity);
    }
};

struct SingletonTestPeer {
    // Forgets the instance (leaking it), as if the library were fresh.
    template <class T>
    static void forget() { Singleton<T>::m_instance.store(nullptr); }
    template <class T>
    static T* current() { return Singleton<T>::m_instance.load(); }
    template <class T>
    static boost::mutex& mutex() { return Singleton<T>::m_mutex; }
};
