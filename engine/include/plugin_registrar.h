#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

// What a plugin library receives to offer its methods to the application.
// Methods are looked up by name; the application reaches them through the
// view (EngineView::invokePlatformMethod).
class PluginRegistrar final
{
public:
    using Method = std::function<QVariant(const QVariant &argument)>;

    explicit PluginRegistrar(const QString &registrationName);

    QString registrationName() const { return m_registrationName; }

    // A later method of the same name replaces the earlier one.
    void addMethod(const QString &name, Method method);
    bool hasMethod(const QString &name) const;
    std::optional<QVariant> invoke(const QString &name, const QVariant &argument) const;

private:
    QString m_registrationName;
    std::map<QString, Method> m_methods;
};
