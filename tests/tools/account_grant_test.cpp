// The grant to one account on POSIX ACL entries: what the account needs, whether it holds it, and
// that the entries after the grant give it that while no one else gains a right.
#include "tools/cacls/account_grant.h"

#include <gtest/gtest.h>

#include "tools/cacls/acl_model.h"

namespace keldan::tools {
namespace {

constexpr unsigned R = kPermRead, W = kPermWrite, X = kPermExecute;
using K = EntryKind;
using Entries = std::vector<PosixEntry>;

const ObjectOwner kOwner{1000, 100};
const Account kAlice{2000, {200}};      // neither owner nor in the owning group
const Account kStaff{3000, {100}};      // in the owning group
const Account kGuest{4000, {}};         // only "other"
const Account kOwnerAccount{1000, {}};  // owns the object

Entries modeOnly(unsigned owner, unsigned group, unsigned other) {
  return {{K::Owner, 0, owner}, {K::OwningGroup, 0, group}, {K::Other, 0, other}};
}

TEST(AccountGrant, WhatAnAccountNeeds) {
  EXPECT_EQ(neededPerms(R | W | X, true, false), R | W | X);   // a folder: list, add, remove
  EXPECT_EQ(neededPerms(R | W | X, false, false), R | W);      // a file never becomes executable
  EXPECT_EQ(neededPerms(R | W | X, false, true), R);           // nor a read-only one writable
  EXPECT_EQ(neededPerms(R | X, true, false), R | X);
}

TEST(AccountGrant, WhoAlreadyHoldsWhatItNeeds) {
  struct Case {
    const char* name;
    Entries acl;
    Account who;
    unsigned needed;
    bool holds;
  } cases[] = {
      {"root", modeOnly(0, 0, 0), Account{0, {}}, R | W | X, true},
      {"owner with its bits", modeOnly(R | W, R, R), kOwnerAccount, R | W, true},
      {"owner without write", modeOnly(R, R | W, R | W), kOwnerAccount, R | W, false},
      {"group member", modeOnly(R | W, R | W, 0), kStaff, R | W, true},
      {"group member is not other", modeOnly(R | W, 0, R | W), kStaff, R | W, false},
      {"other", modeOnly(R | W, R, R | W), kGuest, R | W, true},
      {"named entry within the mask",
       {{K::Owner, 0, R | W}, {K::User, 2000, R | W}, {K::OwningGroup, 0, R}, {K::Mask, 0, R | W},
        {K::Other, 0, 0}},
       kAlice, R | W, true},
      {"named entry cut by the mask",
       {{K::Owner, 0, R | W}, {K::User, 2000, R | W}, {K::OwningGroup, 0, R}, {K::Mask, 0, R},
        {K::Other, 0, R | W}},
       kAlice, R | W, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holdsPerms(c.acl, kOwner, c.who, c.needed), c.holds) << c.name;
}

TEST(AccountGrant, TheOwnerGetsItsOwnBits) {
  const Entries after = withAccountGranted(modeOnly(R, R, R), kOwner, kOwnerAccount, R | W | X);
  EXPECT_EQ(after, modeOnly(R | W | X, R, R));
}

// A named entry for the account; the mask holds it; every other entry of the group class keeps
// exactly what it could do before; other stays as it was.
TEST(AccountGrant, OthersGainNothing) {
  const Entries before = {{K::Owner, 0, R | W},   {K::User, 5000, R | W | X},
                          {K::OwningGroup, 0, R | W}, {K::Group, 200, R},
                          {K::Mask, 0, R},         {K::Other, 0, R}};
  const Entries after = withAccountGranted(before, kOwner, kAlice, R | W);
  EXPECT_TRUE(holdsPerms(after, kOwner, kAlice, R | W));
  const Account others[] = {kStaff, kGuest, Account{5000, {}}, Account{6000, {200}}};
  for (const Account& who : others)
    for (unsigned perms : {R, W, X, R | W})
      EXPECT_EQ(holdsPerms(after, kOwner, who, perms), holdsPerms(before, kOwner, who, perms))
          << who.uid << " " << perms;
  for (const PosixEntry& e : after) {
    if (e.kind == K::Other) {
      EXPECT_EQ(e.perms, R);
    }
  }
}

TEST(AccountGrant, AMinimalListGetsAMaskThatKeepsTheGroupAsItWas) {
  const Entries after = withAccountGranted(modeOnly(R | W, R, R), kOwner, kAlice, R | W);
  const Entries expected = {{K::Owner, 0, R | W}, {K::OwningGroup, 0, R}, {K::Other, 0, R},
                            {K::User, 2000, R | W}, {K::Mask, 0, R | W}};
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(holdsPerms(after, kOwner, kStaff, W));
}

}  // namespace
}  // namespace keldan::tools
