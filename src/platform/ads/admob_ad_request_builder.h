#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"

namespace kerb::admob {

// Builds an AdRequest step by step, as the SDK's request builder does:
//   AdRequestBuilder().AddTestDevice(id).AddKeyword("game").SetGender(Gender::Male).Build()
class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string deviceId);
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& SetGender(Gender gender);
    AdRequestBuilder& SetBirthday(BirthDate date);
    AdRequestBuilder& TagForChildDirectedTreatment(bool childDirected);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace kerb::admob
