#pragma once
// Card company names for the closing report's card section, one fixed table per card
// network type. Independent of the ExtCode rows the settings screens keep.
#include <QString>

namespace orv::closing {

// The name under the network type giSetVan in force now; "" for an unknown code or a
// network without a table. Codes compare as exact text (no trimming, not as numbers).
QString GetClosingCardComName(const QString &code);
// The same lookup for a given network type.
QString ClosingCardComName(int vanType, const QString &code);

// What a card section prints for chits of one code and name under the network type in
// force. The chits do not say which network took them, and networks give one code to
// different companies: the chits' own name stands where the network's list does not hold
// the code or names another company of it as the chits do (taken under another network);
// then *foreign is set. Else the list's name.
QString CardSectionName(int vanType, const QString &code, const QString &chitName, bool *foreign);
// A name of the BC card company ("비씨", "비씨카드", "BC카드").
bool IsBcCardName(const QString &name);

}  // namespace orv::closing
