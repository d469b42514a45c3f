#pragma once

#include <QString>

// How a published book names the program that wrote it: product name and
// version, and the maker's web addresses and page texts. The addresses and
// texts are settings ("output/..." in UserDefaults) with shipped defaults.
class ProductIdentity
{
public:
    // The product name, ending in one blank.
    static QString appName();
    static QString appVersion();
    // The maker's web address shown in index pages and configuration files.
    static QString companyWebsite();
    // The address the configuration names as the maker's site.
    static QString appWebsite();
    static QString defaultKeywords();
    static QString defaultDescription();
    // "<name>(MAC) <version> at <website>", the generator line of index pages.
    static QString generatorText();
    // "<name> <version> at <website> (MAC)", the generator line of the
    // content-management packages.
    static QString packageGeneratorText();
};
