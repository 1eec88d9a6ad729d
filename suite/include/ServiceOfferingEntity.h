// ServiceOfferingEntity.h - the suite's service offering record.
//
// A record of one offering: its application identifier, its version number
// (0 on a fresh record) and an optional text value that the catalogue
// neither sets nor reads. Copying copies every member; the optional text is
// copied only when present.
//
// Threads: a value type; distinct objects may be used on distinct threads.
#pragma once

#include "ISerializable.h"
#include "SuiteExport.h"
#include "UUId.h"

#include <optional>
#include <string>

class SUITE_API ServiceOfferingEntity : public ISerializable {
public:
    ServiceOfferingEntity();
    ServiceOfferingEntity(const ServiceOfferingEntity& other);
    ServiceOfferingEntity& operator=(const ServiceOfferingEntity& other);
    ~ServiceOfferingEntity() override;

    // Returns "ServiceOffering".
    std::string getSerializableType() const override { return "ServiceOffering"; }

    // Stores `id` as the application identifier.
    void setApplicationID(UUId id);
    // Returns the application identifier (empty text on a fresh record).
    const UUId& getApplicationID() const;

    // Stores `number` as the version number.
    void setVersionNumber(unsigned int number);
    // Returns the version number (0 on a fresh record).
    unsigned int getVersionNumber() const;

    // Stores or clears the optional text value.
    void setOptionalText(std::optional<std::string> text);
    // Returns the optional text value; empty when none was set.
    const std::optional<std::string>& getOptionalText() const;

private:
    UUId m_applicationId;
    unsigned int m_versionNumber;
    std::optional<std::string> m_optionalText;
};
