#include "plugin_registrar.h"

PluginRegistrar::PluginRegistrar(const QString &registrationName)
    : m_registrationName(registrationName)
{
}

void PluginRegistrar::addMethod(const QString &name, Method method)
{
    m_methods[name] = std::move(method);
}

bool PluginRegistrar::hasMethod(const QString &name) const
{
    return m_methods.count(name) > 0;
}

std::optional<QVariant> PluginRegistrar::invoke(const QString &name, const QVariant &argument) const
{
    const auto it = m_methods.find(name);
    if (it == m_methods.end() || !it->second)
        return std::nullopt;
    return it->second(argument);
}
