#pragma once

#include <QString>
#include <QUrl>

// The addresses the upload report leads to: a hosted book shared on one of
// four sites, and the maker's page with an example of an embedded book.
// Each site's host is a setting ("online/shareHost/<site>"); every address
// is https unless the setting says otherwise.
class UploadReportLinks
{
public:
    enum Site { More = 0, Facebook = 1, Twitter = 2, GoogleBookmarks = 3 };

    // The site's page that shares `bookAddress` (put into its query).
    static QUrl shareAddress(const QString &bookAddress, Site site);
    // "online/embedDemoAddress".
    static QUrl embedDemoAddress();
};
