/*
 * Keeps an application ID, a version number and an optional text, stored and handed back without
 * any checks.
 */
#include <ServiceOfferingEntity.h>

// Until a number is set or assigned, getVersionNumber() returns 0.
ServiceOfferingEntity::ServiceOfferingEntity() : m_versionNumber(0) {}

ServiceOfferingEntity::ServiceOfferingEntity(const ServiceOfferingEntity& other) = default;

ServiceOfferingEntity& ServiceOfferingEntity::operator=(const ServiceOfferingEntity& other) = default;

ServiceOfferingEntity::~ServiceOfferingEntity() = default;

void ServiceOfferingEntity::setApplicationID(UUId id) { m_applicationId = std::move(id); }

const UUId& ServiceOfferingEntity::getApplicationID() const { return m_applicationId; }

void ServiceOfferingEntity::setVersionNumber(unsigned int number) { m_versionNumber = number; }

unsigned int ServiceOfferingEntity::getVersionNumber() const { return m_versionNumber; }

// std::nullopt clears the text; an empty string still counts as a text.
void ServiceOfferingEntity::setOptionalText(std::optional<std::string> text) { m_optionalText = std::move(text); }

// Refers to the member itself, so a later setOptionalText() changes what the caller sees.
const std::optional<std::string>& ServiceOfferingEntity::getOptionalText() const { return m_optionalText; }
