#pragma once
// The five card networks with the simulator answering for each and the error row its
// client logs, and the simulators' words for an approving reply with and without its number.
#include <cstdint>

namespace vantest {

struct Network {
  const char *name;
  int16_t van;
  const char *sim;  // an agent on loopback; nullptr for one the program starts itself
  const char *errRow;
};

inline const Network kNetworks[] = {
    {"SMARTRO", 5, "orvvansim-smartro", "SMT_SendToVCat_OutRet_Err"},
    {"KIS", 10, "orvvansim-kis", "KIS_Approval_OutRet_Err"},
    {"KICC", 1, "orvvansim-kicc", "WinHttpOpenPOST_OutRet_Err"},
    {"NICE", 9, nullptr, "NICE_NICEVCAT_OutRet_Err"},
    {"First Data", 4, nullptr, "FDK_WIN4POS_Execute_Err"},
};

// An approving reply as it comes, without the number's field, and with the field blank.
inline const char *const kReplies[] = {"", "nonumber", "blanknumber"};

}  // namespace vantest
