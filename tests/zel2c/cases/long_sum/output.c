/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 1
#include "ad_adj.h"
/* x must supply 301 values, x[0] through x[300], and d_x one row of ad_GRAD_MAX tangents for each
   of them. With ad_GRAD_MAX at 1 a row is a single double, so d_x is as long as x. The function
   takes no length argument, so the sizes are the caller's duty. The value is the return value and
   the derivative along the seeded direction leaves through d_return. */
double chain_d(const double *x, const double *d_x, double *d_return);

/* Works in two stages: straight-line products and running sums build the value, then one call
   combines all the partials. A product x[k] * x[k+1] has the partial x[k+1] for x[k] and the
   partial x[k] for x[k+1], so the derivative is the sum over k of x[k+1]*d_x[k] + x[k]*d_x[k+1].
   There is no branch or loop, so the same operations run for every input. */
double chain_d(const double *x, const double *d_x, double *d_return)
{
    { double ad_r0; {
        /* The 300 products need 300 temporaries and joining them takes 299 additions, which gives
           the 599 names ad_loc_0 to ad_loc_598. Each one is assigned exactly once, before it is
           read, so none needs an initial value. They hold only parts of the value; no tangent is
           kept for any of them. */
        double ad_loc_0, ad_loc_1, ad_loc_2, ad_loc_3, ad_loc_4, ad_loc_5, ad_loc_6, ad_loc_7,
            ad_loc_8, ad_loc_9, ad_loc_10, ad_loc_11, ad_loc_12, ad_loc_13, ad_loc_14, ad_loc_15,
            ad_loc_16, ad_loc_17, ad_loc_18, ad_loc_19, ad_loc_20, ad_loc_21, ad_loc_22, ad_loc_23,
            ad_loc_24, ad_loc_25, ad_loc_26, ad_loc_27, ad_loc_28, ad_loc_29, ad_loc_30, ad_loc_31,
            ad_loc_32, ad_loc_33, ad_loc_34, ad_loc_35, ad_loc_36, ad_loc_37, ad_loc_38, ad_loc_39,
            ad_loc_40, ad_loc_41, ad_loc_42, ad_loc_43, ad_loc_44, ad_loc_45, ad_loc_46, ad_loc_47,
            ad_loc_48, ad_loc_49, ad_loc_50, ad_loc_51, ad_loc_52, ad_loc_53, ad_loc_54, ad_loc_55,
            ad_loc_56, ad_loc_57, ad_loc_58, ad_loc_59, ad_loc_60, ad_loc_61, ad_loc_62, ad_loc_63,
            ad_loc_64, ad_loc_65, ad_loc_66, ad_loc_67, ad_loc_68, ad_loc_69, ad_loc_70, ad_loc_71,
            ad_loc_72, ad_loc_73, ad_loc_74, ad_loc_75, ad_loc_76, ad_loc_77, ad_loc_78, ad_loc_79,
            ad_loc_80, ad_loc_81, ad_loc_82, ad_loc_83, ad_loc_84, ad_loc_85, ad_loc_86, ad_loc_87,
            ad_loc_88, ad_loc_89, ad_loc_90, ad_loc_91, ad_loc_92, ad_loc_93, ad_loc_94, ad_loc_95,
            ad_loc_96, ad_loc_97, ad_loc_98, ad_loc_99, ad_loc_100, ad_loc_101, ad_loc_102,
            ad_loc_103, ad_loc_104, ad_loc_105, ad_loc_106, ad_loc_107, ad_loc_108, ad_loc_109,
            ad_loc_110, ad_loc_111, ad_loc_112, ad_loc_113, ad_loc_114, ad_loc_115, ad_loc_116,
            ad_loc_117, ad_loc_118, ad_loc_119, ad_loc_120, ad_loc_121, ad_loc_122, ad_loc_123,
            ad_loc_124, ad_loc_125, ad_loc_126, ad_loc_127, ad_loc_128, ad_loc_129, ad_loc_130,
            ad_loc_131, ad_loc_132, ad_loc_133, ad_loc_134, ad_loc_135, ad_loc_136, ad_loc_137,
            ad_loc_138, ad_loc_139, ad_loc_140, ad_loc_141, ad_loc_142, ad_loc_143, ad_loc_144,
            ad_loc_145, ad_loc_146, ad_loc_147, ad_loc_148, ad_loc_149, ad_loc_150, ad_loc_151,
            ad_loc_152, ad_loc_153, ad_loc_154, ad_loc_155, ad_loc_156, ad_loc_157, ad_loc_158,
            ad_loc_159, ad_loc_160, ad_loc_161, ad_loc_162, ad_loc_163, ad_loc_164, ad_loc_165,
            ad_loc_166, ad_loc_167, ad_loc_168, ad_loc_169, ad_loc_170, ad_loc_171, ad_loc_172,
            ad_loc_173, ad_loc_174, ad_loc_175, ad_loc_176, ad_loc_177, ad_loc_178, ad_loc_179,
            ad_loc_180, ad_loc_181, ad_loc_182, ad_loc_183, ad_loc_184, ad_loc_185, ad_loc_186,
            ad_loc_187, ad_loc_188, ad_loc_189, ad_loc_190, ad_loc_191, ad_loc_192, ad_loc_193,
            ad_loc_194, ad_loc_195, ad_loc_196, ad_loc_197, ad_loc_198, ad_loc_199, ad_loc_200,
            ad_loc_201, ad_loc_202, ad_loc_203, ad_loc_204, ad_loc_205, ad_loc_206, ad_loc_207,
            ad_loc_208, ad_loc_209, ad_loc_210, ad_loc_211, ad_loc_212, ad_loc_213, ad_loc_214,
            ad_loc_215, ad_loc_216, ad_loc_217, ad_loc_218, ad_loc_219, ad_loc_220, ad_loc_221,
            ad_loc_222, ad_loc_223, ad_loc_224, ad_loc_225, ad_loc_226, ad_loc_227, ad_loc_228,
            ad_loc_229, ad_loc_230, ad_loc_231, ad_loc_232, ad_loc_233, ad_loc_234, ad_loc_235,
            ad_loc_236, ad_loc_237, ad_loc_238, ad_loc_239, ad_loc_240, ad_loc_241, ad_loc_242,
            ad_loc_243, ad_loc_244, ad_loc_245, ad_loc_246, ad_loc_247, ad_loc_248, ad_loc_249,
            ad_loc_250, ad_loc_251, ad_loc_252, ad_loc_253, ad_loc_254, ad_loc_255, ad_loc_256,
            ad_loc_257, ad_loc_258, ad_loc_259, ad_loc_260, ad_loc_261, ad_loc_262, ad_loc_263,
            ad_loc_264, ad_loc_265, ad_loc_266, ad_loc_267, ad_loc_268, ad_loc_269, ad_loc_270,
            ad_loc_271, ad_loc_272, ad_loc_273, ad_loc_274, ad_loc_275, ad_loc_276, ad_loc_277,
            ad_loc_278, ad_loc_279, ad_loc_280, ad_loc_281, ad_loc_282, ad_loc_283, ad_loc_284,
            ad_loc_285, ad_loc_286, ad_loc_287, ad_loc_288, ad_loc_289, ad_loc_290, ad_loc_291,
            ad_loc_292, ad_loc_293, ad_loc_294, ad_loc_295, ad_loc_296, ad_loc_297, ad_loc_298,
            ad_loc_299, ad_loc_300, ad_loc_301, ad_loc_302, ad_loc_303, ad_loc_304, ad_loc_305,
            ad_loc_306, ad_loc_307, ad_loc_308, ad_loc_309, ad_loc_310, ad_loc_311, ad_loc_312,
            ad_loc_313, ad_loc_314, ad_loc_315, ad_loc_316, ad_loc_317, ad_loc_318, ad_loc_319,
            ad_loc_320, ad_loc_321, ad_loc_322, ad_loc_323, ad_loc_324, ad_loc_325, ad_loc_326,
            ad_loc_327, ad_loc_328, ad_loc_329, ad_loc_330, ad_loc_331, ad_loc_332, ad_loc_333,
            ad_loc_334, ad_loc_335, ad_loc_336, ad_loc_337, ad_loc_338, ad_loc_339, ad_loc_340,
            ad_loc_341, ad_loc_342, ad_loc_343, ad_loc_344, ad_loc_345, ad_loc_346, ad_loc_347,
            ad_loc_348, ad_loc_349, ad_loc_350, ad_loc_351, ad_loc_352, ad_loc_353, ad_loc_354,
            ad_loc_355, ad_loc_356, ad_loc_357, ad_loc_358, ad_loc_359, ad_loc_360, ad_loc_361,
            ad_loc_362, ad_loc_363, ad_loc_364, ad_loc_365, ad_loc_366, ad_loc_367, ad_loc_368,
            ad_loc_369, ad_loc_370, ad_loc_371, ad_loc_372, ad_loc_373, ad_loc_374, ad_loc_375,
            ad_loc_376, ad_loc_377, ad_loc_378, ad_loc_379, ad_loc_380, ad_loc_381, ad_loc_382,
            ad_loc_383, ad_loc_384, ad_loc_385, ad_loc_386, ad_loc_387, ad_loc_388, ad_loc_389,
            ad_loc_390, ad_loc_391, ad_loc_392, ad_loc_393, ad_loc_394, ad_loc_395, ad_loc_396,
            ad_loc_397, ad_loc_398, ad_loc_399, ad_loc_400, ad_loc_401, ad_loc_402, ad_loc_403,
            ad_loc_404, ad_loc_405, ad_loc_406, ad_loc_407, ad_loc_408, ad_loc_409, ad_loc_410,
            ad_loc_411, ad_loc_412, ad_loc_413, ad_loc_414, ad_loc_415, ad_loc_416, ad_loc_417,
            ad_loc_418, ad_loc_419, ad_loc_420, ad_loc_421, ad_loc_422, ad_loc_423, ad_loc_424,
            ad_loc_425, ad_loc_426, ad_loc_427, ad_loc_428, ad_loc_429, ad_loc_430, ad_loc_431,
            ad_loc_432, ad_loc_433, ad_loc_434, ad_loc_435, ad_loc_436, ad_loc_437, ad_loc_438,
            ad_loc_439, ad_loc_440, ad_loc_441, ad_loc_442, ad_loc_443, ad_loc_444, ad_loc_445,
            ad_loc_446, ad_loc_447, ad_loc_448, ad_loc_449, ad_loc_450, ad_loc_451, ad_loc_452,
            ad_loc_453, ad_loc_454, ad_loc_455, ad_loc_456, ad_loc_457, ad_loc_458, ad_loc_459,
            ad_loc_460, ad_loc_461, ad_loc_462, ad_loc_463, ad_loc_464, ad_loc_465, ad_loc_466,
            ad_loc_467, ad_loc_468, ad_loc_469, ad_loc_470, ad_loc_471, ad_loc_472, ad_loc_473,
            ad_loc_474, ad_loc_475, ad_loc_476, ad_loc_477, ad_loc_478, ad_loc_479, ad_loc_480,
            ad_loc_481, ad_loc_482, ad_loc_483, ad_loc_484, ad_loc_485, ad_loc_486, ad_loc_487,
            ad_loc_488, ad_loc_489, ad_loc_490, ad_loc_491, ad_loc_492, ad_loc_493, ad_loc_494,
            ad_loc_495, ad_loc_496, ad_loc_497, ad_loc_498, ad_loc_499, ad_loc_500, ad_loc_501,
            ad_loc_502, ad_loc_503, ad_loc_504, ad_loc_505, ad_loc_506, ad_loc_507, ad_loc_508,
            ad_loc_509, ad_loc_510, ad_loc_511, ad_loc_512, ad_loc_513, ad_loc_514, ad_loc_515,
            ad_loc_516, ad_loc_517, ad_loc_518, ad_loc_519, ad_loc_520, ad_loc_521, ad_loc_522,
            ad_loc_523, ad_loc_524, ad_loc_525, ad_loc_526, ad_loc_527, ad_loc_528, ad_loc_529,
            ad_loc_530, ad_loc_531, ad_loc_532, ad_loc_533, ad_loc_534, ad_loc_535, ad_loc_536,
            ad_loc_537, ad_loc_538, ad_loc_539, ad_loc_540, ad_loc_541, ad_loc_542, ad_loc_543,
            ad_loc_544, ad_loc_545, ad_loc_546, ad_loc_547, ad_loc_548, ad_loc_549, ad_loc_550,
            ad_loc_551, ad_loc_552, ad_loc_553, ad_loc_554, ad_loc_555, ad_loc_556, ad_loc_557,
            ad_loc_558, ad_loc_559, ad_loc_560, ad_loc_561, ad_loc_562, ad_loc_563, ad_loc_564,
            ad_loc_565, ad_loc_566, ad_loc_567, ad_loc_568, ad_loc_569, ad_loc_570, ad_loc_571,
            ad_loc_572, ad_loc_573, ad_loc_574, ad_loc_575, ad_loc_576, ad_loc_577, ad_loc_578,
            ad_loc_579, ad_loc_580, ad_loc_581, ad_loc_582, ad_loc_583, ad_loc_584, ad_loc_585,
            ad_loc_586, ad_loc_587, ad_loc_588, ad_loc_589, ad_loc_590, ad_loc_591, ad_loc_592,
            ad_loc_593, ad_loc_594, ad_loc_595, ad_loc_596, ad_loc_597, ad_loc_598;
        /* The first product has no earlier sum to join, so ad_loc_0 serves both as product 0 and
           as the running sum so far. That is why the odd and even numbering below starts only with
           the next product. With the inputs of check.c, x[0] = 0.5 and x[1] = 0.51, it is 0.255. */
        ad_loc_0 = x[0] * x[1];
        /* x[1] is read again here, after serving as the right factor of the first product. This
           sharing of a neighbour is what gives an inner element two terms in its derivative: for
           x[1] they are x[0] and x[2], or 0.5 + 0.52 = 1.02 with the inputs of check.c. */
        ad_loc_1 = x[1] * x[2];
        /* First real addition. The check inputs give 0.255 + 0.2652 = 0.5202. From here on each
           sum takes the previous sum as its left operand and the newest product as its right
           operand. */
        ad_loc_2 = ad_loc_0 + ad_loc_1;
        /* From k = 1 onward, product x[k] * x[k+1] is stored in ad_loc_(2k-1) and the sum that
           includes it in ad_loc_(2k). Here k is 2, so the names are ad_loc_3 and ad_loc_4. A
           change to the sequence has to keep this pairing, or a sum would pick up the wrong
           product. */
        ad_loc_3 = x[2] * x[3];
        ad_loc_4 = ad_loc_2 + ad_loc_3;
        ad_loc_5 = x[3] * x[4];
        /* With x[i] = i the sum after product k is k(k+1)(k+2)/3, which is handy for checking a
           stretch by hand. At k = 3 the terms are 0, 2, 6 and 12, and the formula gives 3*4*5/3 =
           20 as well. */
        ad_loc_6 = ad_loc_4 + ad_loc_5;
        ad_loc_7 = x[4] * x[5];
        ad_loc_8 = ad_loc_6 + ad_loc_7;
        ad_loc_9 = x[5] * x[6];
        ad_loc_10 = ad_loc_8 + ad_loc_9;
        ad_loc_11 = x[6] * x[7];
        ad_loc_12 = ad_loc_10 + ad_loc_11;
        ad_loc_13 = x[7] * x[8];
        ad_loc_14 = ad_loc_12 + ad_loc_13;
        ad_loc_15 = x[8] * x[9];
        ad_loc_16 = ad_loc_14 + ad_loc_15;
        ad_loc_17 = x[9] * x[10];
        ad_loc_18 = ad_loc_16 + ad_loc_17;
        ad_loc_19 = x[10] * x[11];
        /* Eleven products, k = 0 to 10, are now included. For the check inputs the sum is 3.399
           before rounding effects. With every x equal to 1 it would simply be 11, since each
           product adds one. */
        ad_loc_20 = ad_loc_18 + ad_loc_19;
        ad_loc_21 = x[11] * x[12];
        ad_loc_22 = ad_loc_20 + ad_loc_21;
        ad_loc_23 = x[12] * x[13];
        ad_loc_24 = ad_loc_22 + ad_loc_23;
        ad_loc_25 = x[13] * x[14];
        ad_loc_26 = ad_loc_24 + ad_loc_25;
        ad_loc_27 = x[14] * x[15];
        ad_loc_28 = ad_loc_26 + ad_loc_27;
        /* To go back from a name to its term, take an odd number n and use k = (n + 1) / 2;
           ad_loc_29 therefore holds product 15, x[15] * x[16]. An even number n is the sum whose
           last product is k = n / 2, so ad_loc_30 ends with the same product. */
        ad_loc_29 = x[15] * x[16];
        ad_loc_30 = ad_loc_28 + ad_loc_29;
        ad_loc_31 = x[16] * x[17];
        ad_loc_32 = ad_loc_30 + ad_loc_31;
        ad_loc_33 = x[17] * x[18];
        ad_loc_34 = ad_loc_32 + ad_loc_33;
        ad_loc_35 = x[18] * x[19];
        ad_loc_36 = ad_loc_34 + ad_loc_35;
        ad_loc_37 = x[19] * x[20];
        ad_loc_38 = ad_loc_36 + ad_loc_37;
        ad_loc_39 = x[20] * x[21];
        /* If x[i] = i, this sum is 20*21*22/3 = 3080. Such integer inputs stay exact in double
           arithmetic all the way down, because even the final total, 299*300*301/3 = 8999900, is
           far below 2 to the power 53. */
        ad_loc_40 = ad_loc_38 + ad_loc_39;
        ad_loc_41 = x[21] * x[22];
        ad_loc_42 = ad_loc_40 + ad_loc_41;
        ad_loc_43 = x[22] * x[23];
        ad_loc_44 = ad_loc_42 + ad_loc_43;
        ad_loc_45 = x[23] * x[24];
        ad_loc_46 = ad_loc_44 + ad_loc_45;
        ad_loc_47 = x[24] * x[25];
        ad_loc_48 = ad_loc_46 + ad_loc_47;
        ad_loc_49 = x[25] * x[26];
        /* Reaches 10.465 with the check inputs, after 26 products. The left-to-right order is part
           of the result: check.c compares the returned value with chain(x) by != and not with a
           tolerance, so a regrouping that changes even the last bit would make that test report a
           mismatch. */
        ad_loc_50 = ad_loc_48 + ad_loc_49;
        ad_loc_51 = x[26] * x[27];
        ad_loc_52 = ad_loc_50 + ad_loc_51;
        ad_loc_53 = x[27] * x[28];
        ad_loc_54 = ad_loc_52 + ad_loc_53;
        ad_loc_55 = x[28] * x[29];
        ad_loc_56 = ad_loc_54 + ad_loc_55;
        ad_loc_57 = x[29] * x[30];
        ad_loc_58 = ad_loc_56 + ad_loc_57;
        /* A zero value does not imply a zero derivative. Let x[30] be 2 and every other element 0:
           this product and all the others are 0, so the value is 0. The derivative with respect to
           x[29] and to x[31] is nevertheless 2, because the partial of a product is the other
           factor. */
        ad_loc_59 = x[30] * x[31];
        ad_loc_60 = ad_loc_58 + ad_loc_59;
        ad_loc_61 = x[31] * x[32];
        ad_loc_62 = ad_loc_60 + ad_loc_61;
        ad_loc_63 = x[32] * x[33];
        ad_loc_64 = ad_loc_62 + ad_loc_63;
        ad_loc_65 = x[33] * x[34];
        ad_loc_66 = ad_loc_64 + ad_loc_65;
        ad_loc_67 = x[34] * x[35];
        ad_loc_68 = ad_loc_66 + ad_loc_67;
        ad_loc_69 = x[35] * x[36];
        /* With every element equal to 0.5 each product is 0.25, so these 36 products give exactly
           9. Powers of two like this make a good probe, since no step rounds and a wrong count of
           terms shows at once. */
        ad_loc_70 = ad_loc_68 + ad_loc_69;
        ad_loc_71 = x[36] * x[37];
        ad_loc_72 = ad_loc_70 + ad_loc_71;
        ad_loc_73 = x[37] * x[38];
        ad_loc_74 = ad_loc_72 + ad_loc_73;
        ad_loc_75 = x[38] * x[39];
        ad_loc_76 = ad_loc_74 + ad_loc_75;
        ad_loc_77 = x[39] * x[40];
        ad_loc_78 = ad_loc_76 + ad_loc_77;
        /* x[40] is the left factor here and the right factor in ad_loc_77, the product before.
           Each element from x[1] to x[299] is used in this way by two consecutive products, while
           x[0] and x[300] are used once. */
        ad_loc_79 = x[40] * x[41];
        ad_loc_80 = ad_loc_78 + ad_loc_79;
        ad_loc_81 = x[41] * x[42];
        ad_loc_82 = ad_loc_80 + ad_loc_81;
        ad_loc_83 = x[42] * x[43];
        ad_loc_84 = ad_loc_82 + ad_loc_83;
        ad_loc_85 = x[43] * x[44];
        ad_loc_86 = ad_loc_84 + ad_loc_85;
        ad_loc_87 = x[44] * x[45];
        ad_loc_88 = ad_loc_86 + ad_loc_87;
        ad_loc_89 = x[45] * x[46];
        ad_loc_90 = ad_loc_88 + ad_loc_89;
        ad_loc_91 = x[46] * x[47];
        ad_loc_92 = ad_loc_90 + ad_loc_91;
        ad_loc_93 = x[47] * x[48];
        ad_loc_94 = ad_loc_92 + ad_loc_93;
        ad_loc_95 = x[48] * x[49];
        ad_loc_96 = ad_loc_94 + ad_loc_95;
        /* For the check inputs this is the last product below one: x[49] = 0.99 times x[50] = 1.0
           gives 0.99. */
        ad_loc_97 = x[49] * x[50];
        ad_loc_98 = ad_loc_96 + ad_loc_97;
        /* The factors are now 1.0 and 1.01, so the product is 1.01, and the later ones keep
           growing because the check inputs rise by 0.01 per index. */
        ad_loc_99 = x[50] * x[51];
        /* At 51 products the check inputs have summed to 30.175, only about two percent of the
           final total. Errors in the early terms are thus hard to see in the value alone, whereas
           the per-element derivative test in check.c exposes them directly. */
        ad_loc_100 = ad_loc_98 + ad_loc_99;
        ad_loc_101 = x[51] * x[52];
        ad_loc_102 = ad_loc_100 + ad_loc_101;
        ad_loc_103 = x[52] * x[53];
        ad_loc_104 = ad_loc_102 + ad_loc_103;
        ad_loc_105 = x[53] * x[54];
        ad_loc_106 = ad_loc_104 + ad_loc_105;
        ad_loc_107 = x[54] * x[55];
        ad_loc_108 = ad_loc_106 + ad_loc_107;
        ad_loc_109 = x[55] * x[56];
        ad_loc_110 = ad_loc_108 + ad_loc_109;
        ad_loc_111 = x[56] * x[57];
        ad_loc_112 = ad_loc_110 + ad_loc_111;
        ad_loc_113 = x[57] * x[58];
        ad_loc_114 = ad_loc_112 + ad_loc_113;
        ad_loc_115 = x[58] * x[59];
        ad_loc_116 = ad_loc_114 + ad_loc_115;
        ad_loc_117 = x[59] * x[60];
        ad_loc_118 = ad_loc_116 + ad_loc_117;
        /* Counting the factor and tangent pairs of the final call from 1, product k owns pairs
           2k+1 and 2k+2. For k = 60 these are pair 121, x[61] with the tangent of x[60], and pair
           122, x[60] with the tangent of x[61]. The factor always belongs to the neighbour of the
           element whose tangent it multiplies. */
        ad_loc_119 = x[60] * x[61];
        ad_loc_120 = ad_loc_118 + ad_loc_119;
        ad_loc_121 = x[61] * x[62];
        ad_loc_122 = ad_loc_120 + ad_loc_121;
        ad_loc_123 = x[62] * x[63];
        ad_loc_124 = ad_loc_122 + ad_loc_123;
        ad_loc_125 = x[63] * x[64];
        ad_loc_126 = ad_loc_124 + ad_loc_125;
        ad_loc_127 = x[64] * x[65];
        ad_loc_128 = ad_loc_126 + ad_loc_127;
        /* This sum depends on x[0] to x[66] only, since product 65 reads nothing past its right
           factor. Stopping here would give the same chain for a vector of 67 elements, with 66
           products and 132 partials. */
        ad_loc_129 = x[65] * x[66];
        ad_loc_130 = ad_loc_128 + ad_loc_129;
        ad_loc_131 = x[66] * x[67];
        ad_loc_132 = ad_loc_130 + ad_loc_131;
        ad_loc_133 = x[67] * x[68];
        ad_loc_134 = ad_loc_132 + ad_loc_133;
        ad_loc_135 = x[68] * x[69];
        ad_loc_136 = ad_loc_134 + ad_loc_135;
        ad_loc_137 = x[69] * x[70];
        ad_loc_138 = ad_loc_136 + ad_loc_137;
        /* A NaN in x[70] enters through ad_loc_139 and again through this product. Under the usual
           floating-point rules every later sum is then NaN, so the returned value is NaN as well,
           whatever the remaining elements hold. The sums before ad_loc_140 are unaffected, which
           helps when tracing where a bad value came in. */
        ad_loc_139 = x[70] * x[71];
        ad_loc_140 = ad_loc_138 + ad_loc_139;
        ad_loc_141 = x[71] * x[72];
        ad_loc_142 = ad_loc_140 + ad_loc_141;
        ad_loc_143 = x[72] * x[73];
        ad_loc_144 = ad_loc_142 + ad_loc_143;
        ad_loc_145 = x[73] * x[74];
        ad_loc_146 = ad_loc_144 + ad_loc_145;
        ad_loc_147 = x[74] * x[75];
        ad_loc_148 = ad_loc_146 + ad_loc_147;
        ad_loc_149 = x[75] * x[76];
        /* 62.51 with the check inputs, after 76 of the 300 products. A quarter of the terms
           supplies well under a twentieth of the total, because both factors grow with the index. */
        ad_loc_150 = ad_loc_148 + ad_loc_149;
        ad_loc_151 = x[76] * x[77];
        ad_loc_152 = ad_loc_150 + ad_loc_151;
        ad_loc_153 = x[77] * x[78];
        ad_loc_154 = ad_loc_152 + ad_loc_153;
        ad_loc_155 = x[78] * x[79];
        ad_loc_156 = ad_loc_154 + ad_loc_155;
        ad_loc_157 = x[79] * x[80];
        ad_loc_158 = ad_loc_156 + ad_loc_157;
        /* Each term is of degree two in x, so doubling every element multiplies the value by four.
           It also means that seeding d_x with a copy of x yields twice the value as the
           derivative: with all elements 1 the value is 300 and that derivative 600, one unit from
           each of the 600 partials. */
        ad_loc_159 = x[80] * x[81];
        ad_loc_160 = ad_loc_158 + ad_loc_159;
        ad_loc_161 = x[81] * x[82];
        ad_loc_162 = ad_loc_160 + ad_loc_161;
        ad_loc_163 = x[82] * x[83];
        ad_loc_164 = ad_loc_162 + ad_loc_163;
        ad_loc_165 = x[83] * x[84];
        ad_loc_166 = ad_loc_164 + ad_loc_165;
        ad_loc_167 = x[84] * x[85];
        ad_loc_168 = ad_loc_166 + ad_loc_167;
        ad_loc_169 = x[85] * x[86];
        ad_loc_170 = ad_loc_168 + ad_loc_169;
        ad_loc_171 = x[86] * x[87];
        ad_loc_172 = ad_loc_170 + ad_loc_171;
        ad_loc_173 = x[87] * x[88];
        ad_loc_174 = ad_loc_172 + ad_loc_173;
        ad_loc_175 = x[88] * x[89];
        ad_loc_176 = ad_loc_174 + ad_loc_175;
        ad_loc_177 = x[89] * x[90];
        ad_loc_178 = ad_loc_176 + ad_loc_177;
        /* The tangent of x[90] starts at d_x + 90 * ad_GRAD_MAX, while x itself is indexed without
           that factor. With ad_GRAD_MAX at 1 both offsets are 90. With two directions the row
           would start at 180, so dropping the factor from an offset would go unnoticed here but
           read a wrong row there. */
        ad_loc_179 = x[90] * x[91];
        ad_loc_180 = ad_loc_178 + ad_loc_179;
        ad_loc_181 = x[91] * x[92];
        ad_loc_182 = ad_loc_180 + ad_loc_181;
        ad_loc_183 = x[92] * x[93];
        ad_loc_184 = ad_loc_182 + ad_loc_183;
        ad_loc_185 = x[93] * x[94];
        ad_loc_186 = ad_loc_184 + ad_loc_185;
        ad_loc_187 = x[94] * x[95];
        ad_loc_188 = ad_loc_186 + ad_loc_187;
        ad_loc_189 = x[95] * x[96];
        ad_loc_190 = ad_loc_188 + ad_loc_189;
        ad_loc_191 = x[96] * x[97];
        ad_loc_192 = ad_loc_190 + ad_loc_191;
        ad_loc_193 = x[97] * x[98];
        ad_loc_194 = ad_loc_192 + ad_loc_193;
        ad_loc_195 = x[98] * x[99];
        ad_loc_196 = ad_loc_194 + ad_loc_195;
        ad_loc_197 = x[99] * x[100];
        ad_loc_198 = ad_loc_196 + ad_loc_197;
        ad_loc_199 = x[100] * x[101];
        /* With the check inputs the sum is 110.595 once product 100 is in. For x[i] = i it would
           be 100*101*102/3 = 343400. */
        ad_loc_200 = ad_loc_198 + ad_loc_199;
        ad_loc_201 = x[101] * x[102];
        ad_loc_202 = ad_loc_200 + ad_loc_201;
        ad_loc_203 = x[102] * x[103];
        ad_loc_204 = ad_loc_202 + ad_loc_203;
        ad_loc_205 = x[103] * x[104];
        ad_loc_206 = ad_loc_204 + ad_loc_205;
        ad_loc_207 = x[104] * x[105];
        ad_loc_208 = ad_loc_206 + ad_loc_207;
        ad_loc_209 = x[105] * x[106];
        ad_loc_210 = ad_loc_208 + ad_loc_209;
        ad_loc_211 = x[106] * x[107];
        ad_loc_212 = ad_loc_210 + ad_loc_211;
        ad_loc_213 = x[107] * x[108];
        ad_loc_214 = ad_loc_212 + ad_loc_213;
        ad_loc_215 = x[108] * x[109];
        ad_loc_216 = ad_loc_214 + ad_loc_215;
        ad_loc_217 = x[109] * x[110];
        ad_loc_218 = ad_loc_216 + ad_loc_217;
        /* Taking a product such as this one out of the chain touches three places together: its
           own line, the sum that reads it, and its two pairs in the final call, whose leading
           count would then fall from 600 to 598. Changing only the value part would leave a
           derivative that belongs to a different function. */
        ad_loc_219 = x[110] * x[111];
        ad_loc_220 = ad_loc_218 + ad_loc_219;
        ad_loc_221 = x[111] * x[112];
        ad_loc_222 = ad_loc_220 + ad_loc_221;
        ad_loc_223 = x[112] * x[113];
        ad_loc_224 = ad_loc_222 + ad_loc_223;
        ad_loc_225 = x[113] * x[114];
        ad_loc_226 = ad_loc_224 + ad_loc_225;
        ad_loc_227 = x[114] * x[115];
        ad_loc_228 = ad_loc_226 + ad_loc_227;
        /* Changing x[115] alone leaves the sums up to ad_loc_226 as they are, since product 114 is
           the first to read it. Beyond this product no further line reads x[115] in the value
           part; later sums carry the change along only through the running total. */
        ad_loc_229 = x[115] * x[116];
        ad_loc_230 = ad_loc_228 + ad_loc_229;
        ad_loc_231 = x[116] * x[117];
        ad_loc_232 = ad_loc_230 + ad_loc_231;
        ad_loc_233 = x[117] * x[118];
        ad_loc_234 = ad_loc_232 + ad_loc_233;
        ad_loc_235 = x[118] * x[119];
        ad_loc_236 = ad_loc_234 + ad_loc_235;
        ad_loc_237 = x[119] * x[120];
        ad_loc_238 = ad_loc_236 + ad_loc_237;
        /* The value is linear in any single element, which makes a difference test exact apart
           from rounding. With the check inputs x[119] = 1.69 and x[121] = 1.71, raising x[120] by
           0.1 raises the two products that use it by 0.169 and 0.171. The total rises by 0.34,
           which is 0.1 times the derivative 3.4. */
        ad_loc_239 = x[120] * x[121];
        ad_loc_240 = ad_loc_238 + ad_loc_239;
        ad_loc_241 = x[121] * x[122];
        ad_loc_242 = ad_loc_240 + ad_loc_241;
        ad_loc_243 = x[122] * x[123];
        ad_loc_244 = ad_loc_242 + ad_loc_243;
        ad_loc_245 = x[123] * x[124];
        ad_loc_246 = ad_loc_244 + ad_loc_245;
        ad_loc_247 = x[124] * x[125];
        ad_loc_248 = ad_loc_246 + ad_loc_247;
        ad_loc_249 = x[125] * x[126];
        /* Now at 177.555 for the check inputs, with 126 products included and 174 still to come. */
        ad_loc_250 = ad_loc_248 + ad_loc_249;
        ad_loc_251 = x[126] * x[127];
        ad_loc_252 = ad_loc_250 + ad_loc_251;
        ad_loc_253 = x[127] * x[128];
        ad_loc_254 = ad_loc_252 + ad_loc_253;
        ad_loc_255 = x[128] * x[129];
        ad_loc_256 = ad_loc_254 + ad_loc_255;
        ad_loc_257 = x[129] * x[130];
        ad_loc_258 = ad_loc_256 + ad_loc_257;
        /* Signs need no special handling. If even elements are 1 and odd ones are -1, each product
           is -1, the sum after this one is -131 and the final value -300. The derivative with
           respect to x[130] is then x[129] + x[131] = -2. */
        ad_loc_259 = x[130] * x[131];
        ad_loc_260 = ad_loc_258 + ad_loc_259;
        ad_loc_261 = x[131] * x[132];
        ad_loc_262 = ad_loc_260 + ad_loc_261;
        ad_loc_263 = x[132] * x[133];
        ad_loc_264 = ad_loc_262 + ad_loc_263;
        ad_loc_265 = x[133] * x[134];
        ad_loc_266 = ad_loc_264 + ad_loc_265;
        ad_loc_267 = x[134] * x[135];
        ad_loc_268 = ad_loc_266 + ad_loc_267;
        ad_loc_269 = x[135] * x[136];
        ad_loc_270 = ad_loc_268 + ad_loc_269;
        ad_loc_271 = x[136] * x[137];
        ad_loc_272 = ad_loc_270 + ad_loc_271;
        ad_loc_273 = x[137] * x[138];
        ad_loc_274 = ad_loc_272 + ad_loc_273;
        ad_loc_275 = x[138] * x[139];
        ad_loc_276 = ad_loc_274 + ad_loc_275;
        ad_loc_277 = x[139] * x[140];
        ad_loc_278 = ad_loc_276 + ad_loc_277;
        /* The products read only x, which is const here, so they do not depend on one another. The
           sums do: each needs the one before it, forming a single chain of 299 additions. A
           product may therefore move up freely but never below the sum that reads it. */
        ad_loc_279 = x[140] * x[141];
        ad_loc_280 = ad_loc_278 + ad_loc_279;
        ad_loc_281 = x[141] * x[142];
        ad_loc_282 = ad_loc_280 + ad_loc_281;
        ad_loc_283 = x[142] * x[143];
        ad_loc_284 = ad_loc_282 + ad_loc_283;
        ad_loc_285 = x[143] * x[144];
        ad_loc_286 = ad_loc_284 + ad_loc_285;
        ad_loc_287 = x[144] * x[145];
        ad_loc_288 = ad_loc_286 + ad_loc_287;
        ad_loc_289 = x[145] * x[146];
        ad_loc_290 = ad_loc_288 + ad_loc_289;
        ad_loc_291 = x[146] * x[147];
        ad_loc_292 = ad_loc_290 + ad_loc_291;
        ad_loc_293 = x[147] * x[148];
        ad_loc_294 = ad_loc_292 + ad_loc_293;
        ad_loc_295 = x[148] * x[149];
        ad_loc_296 = ad_loc_294 + ad_loc_295;
        ad_loc_297 = x[149] * x[150];
        /* Exactly half of the 300 products are in at this point. With every x equal to 1 the sum
           is 150. */
        ad_loc_298 = ad_loc_296 + ad_loc_297;
        /* The derivative for x[150] draws on this product and on the previous one. With the check
           inputs, ad_loc_297 contributes the factor x[149] = 1.99 and this product the factor
           x[151] = 2.01, so the expected derivative is 4.0. */
        ad_loc_299 = x[150] * x[151];
        /* 266.515 with the check inputs. Half of the products have given less than a fifth of the
           final total. */
        ad_loc_300 = ad_loc_298 + ad_loc_299;
        ad_loc_301 = x[151] * x[152];
        ad_loc_302 = ad_loc_300 + ad_loc_301;
        ad_loc_303 = x[152] * x[153];
        ad_loc_304 = ad_loc_302 + ad_loc_303;
        ad_loc_305 = x[153] * x[154];
        ad_loc_306 = ad_loc_304 + ad_loc_305;
        ad_loc_307 = x[154] * x[155];
        ad_loc_308 = ad_loc_306 + ad_loc_307;
        ad_loc_309 = x[155] * x[156];
        ad_loc_310 = ad_loc_308 + ad_loc_309;
        ad_loc_311 = x[156] * x[157];
        ad_loc_312 = ad_loc_310 + ad_loc_311;
        ad_loc_313 = x[157] * x[158];
        ad_loc_314 = ad_loc_312 + ad_loc_313;
        ad_loc_315 = x[158] * x[159];
        ad_loc_316 = ad_loc_314 + ad_loc_315;
        ad_loc_317 = x[159] * x[160];
        ad_loc_318 = ad_loc_316 + ad_loc_317;
        /* If every tangent in d_x is 1, a product contributes the sum of its two factors to the
           derivative. For this one the check inputs give 2.1 + 2.11 = 4.21. Over all 300 products
           that direction adds up to 1200, a compact test that involves every one of the 600
           partials at once. */
        ad_loc_319 = x[160] * x[161];
        ad_loc_320 = ad_loc_318 + ad_loc_319;
        ad_loc_321 = x[161] * x[162];
        ad_loc_322 = ad_loc_320 + ad_loc_321;
        ad_loc_323 = x[162] * x[163];
        ad_loc_324 = ad_loc_322 + ad_loc_323;
        ad_loc_325 = x[163] * x[164];
        ad_loc_326 = ad_loc_324 + ad_loc_325;
        ad_loc_327 = x[164] * x[165];
        ad_loc_328 = ad_loc_326 + ad_loc_327;
        ad_loc_329 = x[165] * x[166];
        ad_loc_330 = ad_loc_328 + ad_loc_329;
        ad_loc_331 = x[166] * x[167];
        ad_loc_332 = ad_loc_330 + ad_loc_331;
        ad_loc_333 = x[167] * x[168];
        ad_loc_334 = ad_loc_332 + ad_loc_333;
        ad_loc_335 = x[168] * x[169];
        ad_loc_336 = ad_loc_334 + ad_loc_335;
        ad_loc_337 = x[169] * x[170];
        ad_loc_338 = ad_loc_336 + ad_loc_337;
        /* Tangents of neighbouring elements combine linearly. Seed x[170] and x[171] both with 1
           and use the check inputs: product 169 gives 2.19, this one gives 2.21 + 2.2 = 4.41, and
           product 171 gives 2.22. The total of 8.82 equals the separate derivatives 4.4 and 4.42
           added together. */
        ad_loc_339 = x[170] * x[171];
        ad_loc_340 = ad_loc_338 + ad_loc_339;
        ad_loc_341 = x[171] * x[172];
        ad_loc_342 = ad_loc_340 + ad_loc_341;
        ad_loc_343 = x[172] * x[173];
        ad_loc_344 = ad_loc_342 + ad_loc_343;
        ad_loc_345 = x[173] * x[174];
        ad_loc_346 = ad_loc_344 + ad_loc_345;
        ad_loc_347 = x[174] * x[175];
        ad_loc_348 = ad_loc_346 + ad_loc_347;
        ad_loc_349 = x[175] * x[176];
        /* 380.6 with the check inputs after 176 products. The terms now being added are above 5,
           some twenty times the size of the first one. */
        ad_loc_350 = ad_loc_348 + ad_loc_349;
        ad_loc_351 = x[176] * x[177];
        ad_loc_352 = ad_loc_350 + ad_loc_351;
        ad_loc_353 = x[177] * x[178];
        ad_loc_354 = ad_loc_352 + ad_loc_353;
        ad_loc_355 = x[178] * x[179];
        ad_loc_356 = ad_loc_354 + ad_loc_355;
        ad_loc_357 = x[179] * x[180];
        ad_loc_358 = ad_loc_356 + ad_loc_357;
        /* Value and partials can differ in range. If x[180] and x[181] are both 1e200, their
           product exceeds the largest double and becomes infinity, which every later sum keeps
           unless an infinity of the opposite sign turns it into NaN. The two partials of this
           product are just the factors, 1e200 each, and remain finite. */
        ad_loc_359 = x[180] * x[181];
        ad_loc_360 = ad_loc_358 + ad_loc_359;
        ad_loc_361 = x[181] * x[182];
        ad_loc_362 = ad_loc_360 + ad_loc_361;
        ad_loc_363 = x[182] * x[183];
        ad_loc_364 = ad_loc_362 + ad_loc_363;
        ad_loc_365 = x[183] * x[184];
        ad_loc_366 = ad_loc_364 + ad_loc_365;
        ad_loc_367 = x[184] * x[185];
        ad_loc_368 = ad_loc_366 + ad_loc_367;
        ad_loc_369 = x[185] * x[186];
        ad_loc_370 = ad_loc_368 + ad_loc_369;
        ad_loc_371 = x[186] * x[187];
        ad_loc_372 = ad_loc_370 + ad_loc_371;
        ad_loc_373 = x[187] * x[188];
        ad_loc_374 = ad_loc_372 + ad_loc_373;
        ad_loc_375 = x[188] * x[189];
        ad_loc_376 = ad_loc_374 + ad_loc_375;
        ad_loc_377 = x[189] * x[190];
        ad_loc_378 = ad_loc_376 + ad_loc_377;
        /* Every product joins one even and one odd index, here 190 and 191. With all odd elements
           at zero the value is therefore zero whatever the even ones hold. Likewise the derivative
           for an even element depends only on odd ones: for x[190] it is x[189] + x[191]. */
        ad_loc_379 = x[190] * x[191];
        ad_loc_380 = ad_loc_378 + ad_loc_379;
        ad_loc_381 = x[191] * x[192];
        ad_loc_382 = ad_loc_380 + ad_loc_381;
        ad_loc_383 = x[192] * x[193];
        ad_loc_384 = ad_loc_382 + ad_loc_383;
        ad_loc_385 = x[193] * x[194];
        ad_loc_386 = ad_loc_384 + ad_loc_385;
        ad_loc_387 = x[194] * x[195];
        ad_loc_388 = ad_loc_386 + ad_loc_387;
        ad_loc_389 = x[195] * x[196];
        ad_loc_390 = ad_loc_388 + ad_loc_389;
        ad_loc_391 = x[196] * x[197];
        ad_loc_392 = ad_loc_390 + ad_loc_391;
        ad_loc_393 = x[197] * x[198];
        ad_loc_394 = ad_loc_392 + ad_loc_393;
        ad_loc_395 = x[198] * x[199];
        ad_loc_396 = ad_loc_394 + ad_loc_395;
        ad_loc_397 = x[199] * x[200];
        /* With the check inputs the running sum passes 512 here, going from 510.435 to 516.66.
           Doubles above that point are spaced 2 to the power -43 apart, twice as coarsely as just
           below it, so more of each product's low bits are rounded away. The outcome thus depends
           on the order in which the terms are added. */
        ad_loc_398 = ad_loc_396 + ad_loc_397;
        ad_loc_399 = x[200] * x[201];
        /* 522.935 with the check inputs, and 201 if every element is 1, since product numbers
           start at 0. */
        ad_loc_400 = ad_loc_398 + ad_loc_399;
        ad_loc_401 = x[201] * x[202];
        ad_loc_402 = ad_loc_400 + ad_loc_401;
        ad_loc_403 = x[202] * x[203];
        ad_loc_404 = ad_loc_402 + ad_loc_403;
        ad_loc_405 = x[203] * x[204];
        ad_loc_406 = ad_loc_404 + ad_loc_405;
        ad_loc_407 = x[204] * x[205];
        ad_loc_408 = ad_loc_406 + ad_loc_407;
        ad_loc_409 = x[205] * x[206];
        ad_loc_410 = ad_loc_408 + ad_loc_409;
        ad_loc_411 = x[206] * x[207];
        ad_loc_412 = ad_loc_410 + ad_loc_411;
        ad_loc_413 = x[207] * x[208];
        ad_loc_414 = ad_loc_412 + ad_loc_413;
        ad_loc_415 = x[208] * x[209];
        ad_loc_416 = ad_loc_414 + ad_loc_415;
        ad_loc_417 = x[209] * x[210];
        ad_loc_418 = ad_loc_416 + ad_loc_417;
        /* When check.c seeds element 210 alone, only pairs 420 and 421 of the final call carry a
           nonzero tangent. Their factors are x[209] = 2.59 and x[211] = 2.61, which gives 5.2. The
           other 598 pairs multiply finite factors by zero, which is why the test can demand
           equality with x[209] + x[211]. */
        ad_loc_419 = x[210] * x[211];
        ad_loc_420 = ad_loc_418 + ad_loc_419;
        ad_loc_421 = x[211] * x[212];
        ad_loc_422 = ad_loc_420 + ad_loc_421;
        ad_loc_423 = x[212] * x[213];
        ad_loc_424 = ad_loc_422 + ad_loc_423;
        ad_loc_425 = x[213] * x[214];
        ad_loc_426 = ad_loc_424 + ad_loc_425;
        ad_loc_427 = x[214] * x[215];
        ad_loc_428 = ad_loc_426 + ad_loc_427;
        ad_loc_429 = x[215] * x[216];
        ad_loc_430 = ad_loc_428 + ad_loc_429;
        ad_loc_431 = x[216] * x[217];
        ad_loc_432 = ad_loc_430 + ad_loc_431;
        ad_loc_433 = x[217] * x[218];
        ad_loc_434 = ad_loc_432 + ad_loc_433;
        ad_loc_435 = x[218] * x[219];
        ad_loc_436 = ad_loc_434 + ad_loc_435;
        ad_loc_437 = x[219] * x[220];
        ad_loc_438 = ad_loc_436 + ad_loc_437;
        ad_loc_439 = x[220] * x[221];
        ad_loc_440 = ad_loc_438 + ad_loc_439;
        ad_loc_441 = x[221] * x[222];
        ad_loc_442 = ad_loc_440 + ad_loc_441;
        ad_loc_443 = x[222] * x[223];
        ad_loc_444 = ad_loc_442 + ad_loc_443;
        ad_loc_445 = x[223] * x[224];
        ad_loc_446 = ad_loc_444 + ad_loc_445;
        ad_loc_447 = x[224] * x[225];
        ad_loc_448 = ad_loc_446 + ad_loc_447;
        ad_loc_449 = x[225] * x[226];
        /* The check inputs have reached 696.645. The remaining 74 products add 728.345, more than
           the 226 before them together, so a slip near the end of the sequence moves the value far
           more than one near the start. */
        ad_loc_450 = ad_loc_448 + ad_loc_449;
        ad_loc_451 = x[226] * x[227];
        ad_loc_452 = ad_loc_450 + ad_loc_451;
        ad_loc_453 = x[227] * x[228];
        ad_loc_454 = ad_loc_452 + ad_loc_453;
        ad_loc_455 = x[228] * x[229];
        ad_loc_456 = ad_loc_454 + ad_loc_455;
        ad_loc_457 = x[229] * x[230];
        ad_loc_458 = ad_loc_456 + ad_loc_457;
        ad_loc_459 = x[230] * x[231];
        ad_loc_460 = ad_loc_458 + ad_loc_459;
        ad_loc_461 = x[231] * x[232];
        ad_loc_462 = ad_loc_460 + ad_loc_461;
        /* Negating all of x leaves every product, and so the value, unchanged. The derivative
           changes sign, because each partial is a single factor and not a product. */
        ad_loc_463 = x[232] * x[233];
        ad_loc_464 = ad_loc_462 + ad_loc_463;
        ad_loc_465 = x[233] * x[234];
        ad_loc_466 = ad_loc_464 + ad_loc_465;
        ad_loc_467 = x[234] * x[235];
        ad_loc_468 = ad_loc_466 + ad_loc_467;
        ad_loc_469 = x[235] * x[236];
        ad_loc_470 = ad_loc_468 + ad_loc_469;
        ad_loc_471 = x[236] * x[237];
        ad_loc_472 = ad_loc_470 + ad_loc_471;
        ad_loc_473 = x[237] * x[238];
        ad_loc_474 = ad_loc_472 + ad_loc_473;
        ad_loc_475 = x[238] * x[239];
        ad_loc_476 = ad_loc_474 + ad_loc_475;
        ad_loc_477 = x[239] * x[240];
        ad_loc_478 = ad_loc_476 + ad_loc_477;
        /* The final call takes x[240] and x[241] themselves as the factors for this product; it
           never uses ad_loc_479. Adding a product into the running sum has the partial 1, so no
           factor from the sums needs to be passed, and the tangents can go straight from the
           inputs to the result. */
        ad_loc_479 = x[240] * x[241];
        ad_loc_480 = ad_loc_478 + ad_loc_479;
        ad_loc_481 = x[241] * x[242];
        ad_loc_482 = ad_loc_480 + ad_loc_481;
        ad_loc_483 = x[242] * x[243];
        ad_loc_484 = ad_loc_482 + ad_loc_483;
        ad_loc_485 = x[243] * x[244];
        ad_loc_486 = ad_loc_484 + ad_loc_485;
        ad_loc_487 = x[244] * x[245];
        ad_loc_488 = ad_loc_486 + ad_loc_487;
        ad_loc_489 = x[245] * x[246];
        ad_loc_490 = ad_loc_488 + ad_loc_489;
        ad_loc_491 = x[246] * x[247];
        ad_loc_492 = ad_loc_490 + ad_loc_491;
        ad_loc_493 = x[247] * x[248];
        ad_loc_494 = ad_loc_492 + ad_loc_493;
        ad_loc_495 = x[248] * x[249];
        ad_loc_496 = ad_loc_494 + ad_loc_495;
        ad_loc_497 = x[249] * x[250];
        ad_loc_498 = ad_loc_496 + ad_loc_497;
        ad_loc_499 = x[250] * x[251];
        /* 904.855 with the check inputs, 251 with all elements at 1, and 250*251*252/3 = 5271000
           with x[i] = i. */
        ad_loc_500 = ad_loc_498 + ad_loc_499;
        ad_loc_501 = x[251] * x[252];
        ad_loc_502 = ad_loc_500 + ad_loc_501;
        ad_loc_503 = x[252] * x[253];
        ad_loc_504 = ad_loc_502 + ad_loc_503;
        ad_loc_505 = x[253] * x[254];
        ad_loc_506 = ad_loc_504 + ad_loc_505;
        ad_loc_507 = x[254] * x[255];
        ad_loc_508 = ad_loc_506 + ad_loc_507;
        ad_loc_509 = x[255] * x[256];
        ad_loc_510 = ad_loc_508 + ad_loc_509;
        ad_loc_511 = x[256] * x[257];
        ad_loc_512 = ad_loc_510 + ad_loc_511;
        ad_loc_513 = x[257] * x[258];
        ad_loc_514 = ad_loc_512 + ad_loc_513;
        ad_loc_515 = x[258] * x[259];
        ad_loc_516 = ad_loc_514 + ad_loc_515;
        ad_loc_517 = x[259] * x[260];
        ad_loc_518 = ad_loc_516 + ad_loc_517;
        ad_loc_519 = x[260] * x[261];
        ad_loc_520 = ad_loc_518 + ad_loc_519;
        ad_loc_521 = x[261] * x[262];
        ad_loc_522 = ad_loc_520 + ad_loc_521;
        ad_loc_523 = x[262] * x[263];
        ad_loc_524 = ad_loc_522 + ad_loc_523;
        ad_loc_525 = x[263] * x[264];
        /* For the check inputs the sum moves from 1017.9678 to 1027.796 and so passes 1024. Its
           neighbours are now 2 to the power -42 apart, while the product just added, 9.8282, is
           stored with a spacing of 2 to the power -49. Seven low bits of the product can be lost
           in this one addition. */
        ad_loc_526 = ad_loc_524 + ad_loc_525;
        ad_loc_527 = x[264] * x[265];
        ad_loc_528 = ad_loc_526 + ad_loc_527;
        ad_loc_529 = x[265] * x[266];
        ad_loc_530 = ad_loc_528 + ad_loc_529;
        ad_loc_531 = x[266] * x[267];
        ad_loc_532 = ad_loc_530 + ad_loc_531;
        ad_loc_533 = x[267] * x[268];
        ad_loc_534 = ad_loc_532 + ad_loc_533;
        ad_loc_535 = x[268] * x[269];
        ad_loc_536 = ad_loc_534 + ad_loc_535;
        ad_loc_537 = x[269] * x[270];
        ad_loc_538 = ad_loc_536 + ad_loc_537;
        /* The indices are constants, so x[271] is read on every call, even if the caller cares
           only about the first few elements. To use a shorter chain, fill the rest of x and d_x
           with zeros; those products and their partials then add nothing beyond the last element
           in use. */
        ad_loc_539 = x[270] * x[271];
        ad_loc_540 = ad_loc_538 + ad_loc_539;
        ad_loc_541 = x[271] * x[272];
        ad_loc_542 = ad_loc_540 + ad_loc_541;
        ad_loc_543 = x[272] * x[273];
        ad_loc_544 = ad_loc_542 + ad_loc_543;
        ad_loc_545 = x[273] * x[274];
        ad_loc_546 = ad_loc_544 + ad_loc_545;
        ad_loc_547 = x[274] * x[275];
        ad_loc_548 = ad_loc_546 + ad_loc_547;
        ad_loc_549 = x[275] * x[276];
        /* 1150.69 with the check inputs, with 24 products left. */
        ad_loc_550 = ad_loc_548 + ad_loc_549;
        ad_loc_551 = x[276] * x[277];
        ad_loc_552 = ad_loc_550 + ad_loc_551;
        ad_loc_553 = x[277] * x[278];
        ad_loc_554 = ad_loc_552 + ad_loc_553;
        ad_loc_555 = x[278] * x[279];
        ad_loc_556 = ad_loc_554 + ad_loc_555;
        ad_loc_557 = x[279] * x[280];
        ad_loc_558 = ad_loc_556 + ad_loc_557;
        ad_loc_559 = x[280] * x[281];
        ad_loc_560 = ad_loc_558 + ad_loc_559;
        ad_loc_561 = x[281] * x[282];
        ad_loc_562 = ad_loc_560 + ad_loc_561;
        ad_loc_563 = x[282] * x[283];
        ad_loc_564 = ad_loc_562 + ad_loc_563;
        ad_loc_565 = x[283] * x[284];
        ad_loc_566 = ad_loc_564 + ad_loc_565;
        ad_loc_567 = x[284] * x[285];
        ad_loc_568 = ad_loc_566 + ad_loc_567;
        /* Reversing the order of x produces the same 300 products, only added from the other end.
           Mathematically the value is the same, but rounding may differ, so an exact comparison
           like the one in check.c holds for the same order of terms and not for a reversed input. */
        ad_loc_569 = x[285] * x[286];
        ad_loc_570 = ad_loc_568 + ad_loc_569;
        ad_loc_571 = x[286] * x[287];
        ad_loc_572 = ad_loc_570 + ad_loc_571;
        ad_loc_573 = x[287] * x[288];
        ad_loc_574 = ad_loc_572 + ad_loc_573;
        ad_loc_575 = x[288] * x[289];
        ad_loc_576 = ad_loc_574 + ad_loc_575;
        ad_loc_577 = x[289] * x[290];
        ad_loc_578 = ad_loc_576 + ad_loc_577;
        /* Setting x[290] to 0 removes this product and the one before. From the check inputs that
           takes away 11.526 + 11.594 = 23.12, so the value would fall from 1424.99 to 1401.87. The
           derivative for x[290] stays at x[289] + x[291] = 6.8, as it does not depend on x[290]
           itself. */
        ad_loc_579 = x[290] * x[291];
        ad_loc_580 = ad_loc_578 + ad_loc_579;
        ad_loc_581 = x[291] * x[292];
        ad_loc_582 = ad_loc_580 + ad_loc_581;
        ad_loc_583 = x[292] * x[293];
        ad_loc_584 = ad_loc_582 + ad_loc_583;
        ad_loc_585 = x[293] * x[294];
        ad_loc_586 = ad_loc_584 + ad_loc_585;
        ad_loc_587 = x[294] * x[295];
        ad_loc_588 = ad_loc_586 + ad_loc_587;
        ad_loc_589 = x[295] * x[296];
        ad_loc_590 = ad_loc_588 + ad_loc_589;
        ad_loc_591 = x[296] * x[297];
        ad_loc_592 = ad_loc_590 + ad_loc_591;
        ad_loc_593 = x[297] * x[298];
        ad_loc_594 = ad_loc_592 + ad_loc_593;
        ad_loc_595 = x[298] * x[299];
        /* All products but the last are in, and the check inputs give 1412.775. This is the value
           of the chain with x[300] set to zero. */
        ad_loc_596 = ad_loc_594 + ad_loc_595;
        /* The only line that reads x[300] for the value, and the highest index used, which fixes
           the length of x at 301. As there is no product to its right, the derivative for x[300]
           has one term, x[299], or 3.49 with the check inputs. In the same way x[0] has just x[1],
           or 0.51. */
        ad_loc_597 = x[299] * x[300];
        /* The complete value: 1424.99 for the check inputs before rounding effects, 300 if every
           element is 1. Extending the chain by x[300] * x[301] would need two more temporaries,
           two more pairs in the call below with a count of 602, and one more element in both x and
           d_x. */
        ad_loc_598 = ad_loc_596 + ad_loc_597;
        /* The count 600 must match the number of factor and tangent pairs that follow, two for
           each of the 300 products. They run in product order: x[1] with row 0, x[0] with row 1,
           x[2] with row 1, x[1] with row 2, and so on to x[299] with row 300. Inner rows therefore
           appear twice, first with the left neighbour's value and then with the right one's, while
           rows 0 and 300 appear once. Swapping a factor with its neighbour would still compile but
           give a wrong derivative. */
        ad_adj_axpy_n(600, d_return, x[1], (const double *)d_x, x[0], (const double *)(d_x + 1 * ad_GRAD_MAX), x[2], (const double *)(d_x + 1 * ad_GRAD_MAX), x[1], (const double *)(d_x + 2 * ad_GRAD_MAX), x[3], (const double *)(d_x + 2 * ad_GRAD_MAX), x[2], (const double *)(d_x + 3 * ad_GRAD_MAX), x[4], (const double *)(d_x + 3 * ad_GRAD_MAX), x[3], (const double *)(d_x + 4 * ad_GRAD_MAX), x[5], (const double *)(d_x + 4 * ad_GRAD_MAX), x[4], (const double *)(d_x + 5 * ad_GRAD_MAX), x[6], (const double *)(d_x + 5 * ad_GRAD_MAX), x[5], (const double *)(d_x + 6 * ad_GRAD_MAX), x[7], (const double *)(d_x + 6 * ad_GRAD_MAX), x[6], (const double *)(d_x + 7 * ad_GRAD_MAX), x[8], (const double *)(d_x + 7 * ad_GRAD_MAX), x[7], (const double *)(d_x + 8 * ad_GRAD_MAX), x[9], (const double *)(d_x + 8 * ad_GRAD_MAX), x[8], (const double *)(d_x + 9 * ad_GRAD_MAX), x[10], (const double *)(d_x + 9 * ad_GRAD_MAX), x[9], (const double *)(d_x + 10 * ad_GRAD_MAX), x[11], (const double *)(d_x + 10 * ad_GRAD_MAX), x[10], (const double *)(d_x + 11 * ad_GRAD_MAX), x[12], (const double *)(d_x + 11 * ad_GRAD_MAX), x[11], (const double *)(d_x + 12 * ad_GRAD_MAX), x[13], (const double *)(d_x + 12 * ad_GRAD_MAX), x[12], (const double *)(d_x + 13 * ad_GRAD_MAX), x[14], (const double *)(d_x + 13 * ad_GRAD_MAX), x[13], (const double *)(d_x + 14 * ad_GRAD_MAX), x[15], (const double *)(d_x + 14 * ad_GRAD_MAX), x[14], (const double *)(d_x + 15 * ad_GRAD_MAX), x[16], (const double *)(d_x + 15 * ad_GRAD_MAX), x[15], (const double *)(d_x + 16 * ad_GRAD_MAX), x[17], (const double *)(d_x + 16 * ad_GRAD_MAX), x[16], (const double *)(d_x + 17 * ad_GRAD_MAX), x[18], (const double *)(d_x + 17 * ad_GRAD_MAX), x[17], (const double *)(d_x + 18 * ad_GRAD_MAX), x[19], (const double *)(d_x + 18 * ad_GRAD_MAX), x[18], (const double *)(d_x + 19 * ad_GRAD_MAX), x[20], (const double *)(d_x + 19 * ad_GRAD_MAX), x[19], (const double *)(d_x + 20 * ad_GRAD_MAX), x[21], (const double *)(d_x + 20 * ad_GRAD_MAX), x[20], (const double *)(d_x + 21 * ad_GRAD_MAX), x[22], (const double *)(d_x + 21 * ad_GRAD_MAX), x[21], (const double *)(d_x + 22 * ad_GRAD_MAX), x[23], (const double *)(d_x + 22 * ad_GRAD_MAX), x[22], (const double *)(d_x + 23 * ad_GRAD_MAX), x[24], (const double *)(d_x + 23 * ad_GRAD_MAX), x[23], (const double *)(d_x + 24 * ad_GRAD_MAX), x[25], (const double *)(d_x + 24 * ad_GRAD_MAX), x[24], (const double *)(d_x + 25 * ad_GRAD_MAX), x[26], (const double *)(d_x + 25 * ad_GRAD_MAX), x[25], (const double *)(d_x + 26 * ad_GRAD_MAX), x[27], (const double *)(d_x + 26 * ad_GRAD_MAX), x[26], (const double *)(d_x + 27 * ad_GRAD_MAX), x[28], (const double *)(d_x + 27 * ad_GRAD_MAX), x[27], (const double *)(d_x + 28 * ad_GRAD_MAX), x[29], (const double *)(d_x + 28 * ad_GRAD_MAX), x[28], (const double *)(d_x + 29 * ad_GRAD_MAX), x[30], (const double *)(d_x + 29 * ad_GRAD_MAX), x[29], (const double *)(d_x + 30 * ad_GRAD_MAX), x[31], (const double *)(d_x + 30 * ad_GRAD_MAX), x[30], (const double *)(d_x + 31 * ad_GRAD_MAX), x[32], (const double *)(d_x + 31 * ad_GRAD_MAX), x[31], (const double *)(d_x + 32 * ad_GRAD_MAX), x[33], (const double *)(d_x + 32 * ad_GRAD_MAX), x[32], (const double *)(d_x + 33 * ad_GRAD_MAX), x[34], (const double *)(d_x + 33 * ad_GRAD_MAX), x[33], (const double *)(d_x + 34 * ad_GRAD_MAX), x[35], (const double *)(d_x + 34 * ad_GRAD_MAX), x[34], (const double *)(d_x + 35 * ad_GRAD_MAX), x[36], (const double *)(d_x + 35 * ad_GRAD_MAX), x[35], (const double *)(d_x + 36 * ad_GRAD_MAX), x[37], (const double *)(d_x + 36 * ad_GRAD_MAX), x[36], (const double *)(d_x + 37 * ad_GRAD_MAX), x[38], (const double *)(d_x + 37 * ad_GRAD_MAX), x[37], (const double *)(d_x + 38 * ad_GRAD_MAX), x[39], (const double *)(d_x + 38 * ad_GRAD_MAX), x[38], (const double *)(d_x + 39 * ad_GRAD_MAX), x[40], (const double *)(d_x + 39 * ad_GRAD_MAX), x[39], (const double *)(d_x + 40 * ad_GRAD_MAX), x[41], (const double *)(d_x + 40 * ad_GRAD_MAX), x[40], (const double *)(d_x + 41 * ad_GRAD_MAX), x[42], (const double *)(d_x + 41 * ad_GRAD_MAX), x[41], (const double *)(d_x + 42 * ad_GRAD_MAX), x[43], (const double *)(d_x + 42 * ad_GRAD_MAX), x[42], (const double *)(d_x + 43 * ad_GRAD_MAX), x[44], (const double *)(d_x + 43 * ad_GRAD_MAX), x[43], (const double *)(d_x + 44 * ad_GRAD_MAX), x[45], (const double *)(d_x + 44 * ad_GRAD_MAX), x[44], (const double *)(d_x + 45 * ad_GRAD_MAX), x[46], (const double *)(d_x + 45 * ad_GRAD_MAX), x[45], (const double *)(d_x + 46 * ad_GRAD_MAX), x[47], (const double *)(d_x + 46 * ad_GRAD_MAX), x[46], (const double *)(d_x + 47 * ad_GRAD_MAX), x[48], (const double *)(d_x + 47 * ad_GRAD_MAX), x[47], (const double *)(d_x + 48 * ad_GRAD_MAX), x[49], (const double *)(d_x + 48 * ad_GRAD_MAX), x[48], (const double *)(d_x + 49 * ad_GRAD_MAX), x[50], (const double *)(d_x + 49 * ad_GRAD_MAX), x[49], (const double *)(d_x + 50 * ad_GRAD_MAX), x[51], (const double *)(d_x + 50 * ad_GRAD_MAX), x[50], (const double *)(d_x + 51 * ad_GRAD_MAX), x[52], (const double *)(d_x + 51 * ad_GRAD_MAX), x[51], (const double *)(d_x + 52 * ad_GRAD_MAX), x[53], (const double *)(d_x + 52 * ad_GRAD_MAX), x[52], (const double *)(d_x + 53 * ad_GRAD_MAX), x[54], (const double *)(d_x + 53 * ad_GRAD_MAX), x[53], (const double *)(d_x + 54 * ad_GRAD_MAX), x[55], (const double *)(d_x + 54 * ad_GRAD_MAX), x[54], (const double *)(d_x + 55 * ad_GRAD_MAX), x[56], (const double *)(d_x + 55 * ad_GRAD_MAX), x[55], (const double *)(d_x + 56 * ad_GRAD_MAX), x[57], (const double *)(d_x + 56 * ad_GRAD_MAX), x[56], (const double *)(d_x + 57 * ad_GRAD_MAX), x[58], (const double *)(d_x + 57 * ad_GRAD_MAX), x[57], (const double *)(d_x + 58 * ad_GRAD_MAX), x[59], (const double *)(d_x + 58 * ad_GRAD_MAX), x[58], (const double *)(d_x + 59 * ad_GRAD_MAX), x[60], (const double *)(d_x + 59 * ad_GRAD_MAX), x[59], (const double *)(d_x + 60 * ad_GRAD_MAX), x[61], (const double *)(d_x + 60 * ad_GRAD_MAX), x[60], (const double *)(d_x + 61 * ad_GRAD_MAX), x[62], (const double *)(d_x + 61 * ad_GRAD_MAX), x[61], (const double *)(d_x + 62 * ad_GRAD_MAX), x[63], (const double *)(d_x + 62 * ad_GRAD_MAX), x[62], (const double *)(d_x + 63 * ad_GRAD_MAX), x[64], (const double *)(d_x + 63 * ad_GRAD_MAX), x[63], (const double *)(d_x + 64 * ad_GRAD_MAX), x[65], (const double *)(d_x + 64 * ad_GRAD_MAX), x[64], (const double *)(d_x + 65 * ad_GRAD_MAX), x[66], (const double *)(d_x + 65 * ad_GRAD_MAX), x[65], (const double *)(d_x + 66 * ad_GRAD_MAX), x[67], (const double *)(d_x + 66 * ad_GRAD_MAX), x[66], (const double *)(d_x + 67 * ad_GRAD_MAX), x[68], (const double *)(d_x + 67 * ad_GRAD_MAX), x[67], (const double *)(d_x + 68 * ad_GRAD_MAX), x[69], (const double *)(d_x + 68 * ad_GRAD_MAX), x[68], (const double *)(d_x + 69 * ad_GRAD_MAX), x[70], (const double *)(d_x + 69 * ad_GRAD_MAX), x[69], (const double *)(d_x + 70 * ad_GRAD_MAX), x[71], (const double *)(d_x + 70 * ad_GRAD_MAX), x[70], (const double *)(d_x + 71 * ad_GRAD_MAX), x[72], (const double *)(d_x + 71 * ad_GRAD_MAX), x[71], (const double *)(d_x + 72 * ad_GRAD_MAX), x[73], (const double *)(d_x + 72 * ad_GRAD_MAX), x[72], (const double *)(d_x + 73 * ad_GRAD_MAX), x[74], (const double *)(d_x + 73 * ad_GRAD_MAX), x[73], (const double *)(d_x + 74 * ad_GRAD_MAX), x[75], (const double *)(d_x + 74 * ad_GRAD_MAX), x[74], (const double *)(d_x + 75 * ad_GRAD_MAX), x[76], (const double *)(d_x + 75 * ad_GRAD_MAX), x[75], (const double *)(d_x + 76 * ad_GRAD_MAX), x[77], (const double *)(d_x + 76 * ad_GRAD_MAX), x[76], (const double *)(d_x + 77 * ad_GRAD_MAX), x[78], (const double *)(d_x + 77 * ad_GRAD_MAX), x[77], (const double *)(d_x + 78 * ad_GRAD_MAX), x[79], (const double *)(d_x + 78 * ad_GRAD_MAX), x[78], (const double *)(d_x + 79 * ad_GRAD_MAX), x[80], (const double *)(d_x + 79 * ad_GRAD_MAX), x[79], (const double *)(d_x + 80 * ad_GRAD_MAX), x[81], (const double *)(d_x + 80 * ad_GRAD_MAX), x[80], (const double *)(d_x + 81 * ad_GRAD_MAX), x[82], (const double *)(d_x + 81 * ad_GRAD_MAX), x[81], (const double *)(d_x + 82 * ad_GRAD_MAX), x[83], (const double *)(d_x + 82 * ad_GRAD_MAX), x[82], (const double *)(d_x + 83 * ad_GRAD_MAX), x[84], (const double *)(d_x + 83 * ad_GRAD_MAX), x[83], (const double *)(d_x + 84 * ad_GRAD_MAX), x[85], (const double *)(d_x + 84 * ad_GRAD_MAX), x[84], (const double *)(d_x + 85 * ad_GRAD_MAX), x[86], (const double *)(d_x + 85 * ad_GRAD_MAX), x[85], (const double *)(d_x + 86 * ad_GRAD_MAX), x[87], (const double *)(d_x + 86 * ad_GRAD_MAX), x[86], (const double *)(d_x + 87 * ad_GRAD_MAX), x[88], (const double *)(d_x + 87 * ad_GRAD_MAX), x[87], (const double *)(d_x + 88 * ad_GRAD_MAX), x[89], (const double *)(d_x + 88 * ad_GRAD_MAX), x[88], (const double *)(d_x + 89 * ad_GRAD_MAX), x[90], (const double *)(d_x + 89 * ad_GRAD_MAX), x[89], (const double *)(d_x + 90 * ad_GRAD_MAX), x[91], (const double *)(d_x + 90 * ad_GRAD_MAX), x[90], (const double *)(d_x + 91 * ad_GRAD_MAX), x[92], (const double *)(d_x + 91 * ad_GRAD_MAX), x[91], (const double *)(d_x + 92 * ad_GRAD_MAX), x[93], (const double *)(d_x + 92 * ad_GRAD_MAX), x[92], (const double *)(d_x + 93 * ad_GRAD_MAX), x[94], (const double *)(d_x + 93 * ad_GRAD_MAX), x[93], (const double *)(d_x + 94 * ad_GRAD_MAX), x[95], (const double *)(d_x + 94 * ad_GRAD_MAX), x[94], (const double *)(d_x + 95 * ad_GRAD_MAX), x[96], (const double *)(d_x + 95 * ad_GRAD_MAX), x[95], (const double *)(d_x + 96 * ad_GRAD_MAX), x[97], (const double *)(d_x + 96 * ad_GRAD_MAX), x[96], (const double *)(d_x + 97 * ad_GRAD_MAX), x[98], (const double *)(d_x + 97 * ad_GRAD_MAX), x[97], (const double *)(d_x + 98 * ad_GRAD_MAX), x[99], (const double *)(d_x + 98 * ad_GRAD_MAX), x[98], (const double *)(d_x + 99 * ad_GRAD_MAX), x[100], (const double *)(d_x + 99 * ad_GRAD_MAX), x[99], (const double *)(d_x + 100 * ad_GRAD_MAX), x[101], (const double *)(d_x + 100 * ad_GRAD_MAX), x[100], (const double *)(d_x + 101 * ad_GRAD_MAX), x[102], (const double *)(d_x + 101 * ad_GRAD_MAX), x[101], (const double *)(d_x + 102 * ad_GRAD_MAX), x[103], (const double *)(d_x + 102 * ad_GRAD_MAX), x[102], (const double *)(d_x + 103 * ad_GRAD_MAX), x[104], (const double *)(d_x + 103 * ad_GRAD_MAX), x[103], (const double *)(d_x + 104 * ad_GRAD_MAX), x[105], (const double *)(d_x + 104 * ad_GRAD_MAX), x[104], (const double *)(d_x + 105 * ad_GRAD_MAX), x[106], (const double *)(d_x + 105 * ad_GRAD_MAX), x[105], (const double *)(d_x + 106 * ad_GRAD_MAX), x[107], (const double *)(d_x + 106 * ad_GRAD_MAX), x[106], (const double *)(d_x + 107 * ad_GRAD_MAX), x[108], (const double *)(d_x + 107 * ad_GRAD_MAX), x[107], (const double *)(d_x + 108 * ad_GRAD_MAX), x[109], (const double *)(d_x + 108 * ad_GRAD_MAX), x[108], (const double *)(d_x + 109 * ad_GRAD_MAX), x[110], (const double *)(d_x + 109 * ad_GRAD_MAX), x[109], (const double *)(d_x + 110 * ad_GRAD_MAX), x[111], (const double *)(d_x + 110 * ad_GRAD_MAX), x[110], (const double *)(d_x + 111 * ad_GRAD_MAX), x[112], (const double *)(d_x + 111 * ad_GRAD_MAX), x[111], (const double *)(d_x + 112 * ad_GRAD_MAX), x[113], (const double *)(d_x + 112 * ad_GRAD_MAX), x[112], (const double *)(d_x + 113 * ad_GRAD_MAX), x[114], (const double *)(d_x + 113 * ad_GRAD_MAX), x[113], (const double *)(d_x + 114 * ad_GRAD_MAX), x[115], (const double *)(d_x + 114 * ad_GRAD_MAX), x[114], (const double *)(d_x + 115 * ad_GRAD_MAX), x[116], (const double *)(d_x + 115 * ad_GRAD_MAX), x[115], (const double *)(d_x + 116 * ad_GRAD_MAX), x[117], (const double *)(d_x + 116 * ad_GRAD_MAX), x[116], (const double *)(d_x + 117 * ad_GRAD_MAX), x[118], (const double *)(d_x + 117 * ad_GRAD_MAX), x[117], (const double *)(d_x + 118 * ad_GRAD_MAX), x[119], (const double *)(d_x + 118 * ad_GRAD_MAX), x[118], (const double *)(d_x + 119 * ad_GRAD_MAX), x[120], (const double *)(d_x + 119 * ad_GRAD_MAX), x[119], (const double *)(d_x + 120 * ad_GRAD_MAX), x[121], (const double *)(d_x + 120 * ad_GRAD_MAX), x[120], (const double *)(d_x + 121 * ad_GRAD_MAX), x[122], (const double *)(d_x + 121 * ad_GRAD_MAX), x[121], (const double *)(d_x + 122 * ad_GRAD_MAX), x[123], (const double *)(d_x + 122 * ad_GRAD_MAX), x[122], (const double *)(d_x + 123 * ad_GRAD_MAX), x[124], (const double *)(d_x + 123 * ad_GRAD_MAX), x[123], (const double *)(d_x + 124 * ad_GRAD_MAX), x[125], (const double *)(d_x + 124 * ad_GRAD_MAX), x[124], (const double *)(d_x + 125 * ad_GRAD_MAX), x[126], (const double *)(d_x + 125 * ad_GRAD_MAX), x[125], (const double *)(d_x + 126 * ad_GRAD_MAX), x[127], (const double *)(d_x + 126 * ad_GRAD_MAX), x[126], (const double *)(d_x + 127 * ad_GRAD_MAX), x[128], (const double *)(d_x + 127 * ad_GRAD_MAX), x[127], (const double *)(d_x + 128 * ad_GRAD_MAX), x[129], (const double *)(d_x + 128 * ad_GRAD_MAX), x[128], (const double *)(d_x + 129 * ad_GRAD_MAX), x[130], (const double *)(d_x + 129 * ad_GRAD_MAX), x[129], (const double *)(d_x + 130 * ad_GRAD_MAX), x[131], (const double *)(d_x + 130 * ad_GRAD_MAX), x[130], (const double *)(d_x + 131 * ad_GRAD_MAX), x[132], (const double *)(d_x + 131 * ad_GRAD_MAX), x[131], (const double *)(d_x + 132 * ad_GRAD_MAX), x[133], (const double *)(d_x + 132 * ad_GRAD_MAX), x[132], (const double *)(d_x + 133 * ad_GRAD_MAX), x[134], (const double *)(d_x + 133 * ad_GRAD_MAX), x[133], (const double *)(d_x + 134 * ad_GRAD_MAX), x[135], (const double *)(d_x + 134 * ad_GRAD_MAX), x[134], (const double *)(d_x + 135 * ad_GRAD_MAX), x[136], (const double *)(d_x + 135 * ad_GRAD_MAX), x[135], (const double *)(d_x + 136 * ad_GRAD_MAX), x[137], (const double *)(d_x + 136 * ad_GRAD_MAX), x[136], (const double *)(d_x + 137 * ad_GRAD_MAX), x[138], (const double *)(d_x + 137 * ad_GRAD_MAX), x[137], (const double *)(d_x + 138 * ad_GRAD_MAX), x[139], (const double *)(d_x + 138 * ad_GRAD_MAX), x[138], (const double *)(d_x + 139 * ad_GRAD_MAX), x[140], (const double *)(d_x + 139 * ad_GRAD_MAX), x[139], (const double *)(d_x + 140 * ad_GRAD_MAX), x[141], (const double *)(d_x + 140 * ad_GRAD_MAX), x[140], (const double *)(d_x + 141 * ad_GRAD_MAX), x[142], (const double *)(d_x + 141 * ad_GRAD_MAX), x[141], (const double *)(d_x + 142 * ad_GRAD_MAX), x[143], (const double *)(d_x + 142 * ad_GRAD_MAX), x[142], (const double *)(d_x + 143 * ad_GRAD_MAX), x[144], (const double *)(d_x + 143 * ad_GRAD_MAX), x[143], (const double *)(d_x + 144 * ad_GRAD_MAX), x[145], (const double *)(d_x + 144 * ad_GRAD_MAX), x[144], (const double *)(d_x + 145 * ad_GRAD_MAX), x[146], (const double *)(d_x + 145 * ad_GRAD_MAX), x[145], (const double *)(d_x + 146 * ad_GRAD_MAX), x[147], (const double *)(d_x + 146 * ad_GRAD_MAX), x[146], (const double *)(d_x + 147 * ad_GRAD_MAX), x[148], (const double *)(d_x + 147 * ad_GRAD_MAX), x[147], (const double *)(d_x + 148 * ad_GRAD_MAX), x[149], (const double *)(d_x + 148 * ad_GRAD_MAX), x[148], (const double *)(d_x + 149 * ad_GRAD_MAX), x[150], (const double *)(d_x + 149 * ad_GRAD_MAX), x[149], (const double *)(d_x + 150 * ad_GRAD_MAX), x[151], (const double *)(d_x + 150 * ad_GRAD_MAX), x[150], (const double *)(d_x + 151 * ad_GRAD_MAX), x[152], (const double *)(d_x + 151 * ad_GRAD_MAX), x[151], (const double *)(d_x + 152 * ad_GRAD_MAX), x[153], (const double *)(d_x + 152 * ad_GRAD_MAX), x[152], (const double *)(d_x + 153 * ad_GRAD_MAX), x[154], (const double *)(d_x + 153 * ad_GRAD_MAX), x[153], (const double *)(d_x + 154 * ad_GRAD_MAX), x[155], (const double *)(d_x + 154 * ad_GRAD_MAX), x[154], (const double *)(d_x + 155 * ad_GRAD_MAX), x[156], (const double *)(d_x + 155 * ad_GRAD_MAX), x[155], (const double *)(d_x + 156 * ad_GRAD_MAX), x[157], (const double *)(d_x + 156 * ad_GRAD_MAX), x[156], (const double *)(d_x + 157 * ad_GRAD_MAX), x[158], (const double *)(d_x + 157 * ad_GRAD_MAX), x[157], (const double *)(d_x + 158 * ad_GRAD_MAX), x[159], (const double *)(d_x + 158 * ad_GRAD_MAX), x[158], (const double *)(d_x + 159 * ad_GRAD_MAX), x[160], (const double *)(d_x + 159 * ad_GRAD_MAX), x[159], (const double *)(d_x + 160 * ad_GRAD_MAX), x[161], (const double *)(d_x + 160 * ad_GRAD_MAX), x[160], (const double *)(d_x + 161 * ad_GRAD_MAX), x[162], (const double *)(d_x + 161 * ad_GRAD_MAX), x[161], (const double *)(d_x + 162 * ad_GRAD_MAX), x[163], (const double *)(d_x + 162 * ad_GRAD_MAX), x[162], (const double *)(d_x + 163 * ad_GRAD_MAX), x[164], (const double *)(d_x + 163 * ad_GRAD_MAX), x[163], (const double *)(d_x + 164 * ad_GRAD_MAX), x[165], (const double *)(d_x + 164 * ad_GRAD_MAX), x[164], (const double *)(d_x + 165 * ad_GRAD_MAX), x[166], (const double *)(d_x + 165 * ad_GRAD_MAX), x[165], (const double *)(d_x + 166 * ad_GRAD_MAX), x[167], (const double *)(d_x + 166 * ad_GRAD_MAX), x[166], (const double *)(d_x + 167 * ad_GRAD_MAX), x[168], (const double *)(d_x + 167 * ad_GRAD_MAX), x[167], (const double *)(d_x + 168 * ad_GRAD_MAX), x[169], (const double *)(d_x + 168 * ad_GRAD_MAX), x[168], (const double *)(d_x + 169 * ad_GRAD_MAX), x[170], (const double *)(d_x + 169 * ad_GRAD_MAX), x[169], (const double *)(d_x + 170 * ad_GRAD_MAX), x[171], (const double *)(d_x + 170 * ad_GRAD_MAX), x[170], (const double *)(d_x + 171 * ad_GRAD_MAX), x[172], (const double *)(d_x + 171 * ad_GRAD_MAX), x[171], (const double *)(d_x + 172 * ad_GRAD_MAX), x[173], (const double *)(d_x + 172 * ad_GRAD_MAX), x[172], (const double *)(d_x + 173 * ad_GRAD_MAX), x[174], (const double *)(d_x + 173 * ad_GRAD_MAX), x[173], (const double *)(d_x + 174 * ad_GRAD_MAX), x[175], (const double *)(d_x + 174 * ad_GRAD_MAX), x[174], (const double *)(d_x + 175 * ad_GRAD_MAX), x[176], (const double *)(d_x + 175 * ad_GRAD_MAX), x[175], (const double *)(d_x + 176 * ad_GRAD_MAX), x[177], (const double *)(d_x + 176 * ad_GRAD_MAX), x[176], (const double *)(d_x + 177 * ad_GRAD_MAX), x[178], (const double *)(d_x + 177 * ad_GRAD_MAX), x[177], (const double *)(d_x + 178 * ad_GRAD_MAX), x[179], (const double *)(d_x + 178 * ad_GRAD_MAX), x[178], (const double *)(d_x + 179 * ad_GRAD_MAX), x[180], (const double *)(d_x + 179 * ad_GRAD_MAX), x[179], (const double *)(d_x + 180 * ad_GRAD_MAX), x[181], (const double *)(d_x + 180 * ad_GRAD_MAX), x[180], (const double *)(d_x + 181 * ad_GRAD_MAX), x[182], (const double *)(d_x + 181 * ad_GRAD_MAX), x[181], (const double *)(d_x + 182 * ad_GRAD_MAX), x[183], (const double *)(d_x + 182 * ad_GRAD_MAX), x[182], (const double *)(d_x + 183 * ad_GRAD_MAX), x[184], (const double *)(d_x + 183 * ad_GRAD_MAX), x[183], (const double *)(d_x + 184 * ad_GRAD_MAX), x[185], (const double *)(d_x + 184 * ad_GRAD_MAX), x[184], (const double *)(d_x + 185 * ad_GRAD_MAX), x[186], (const double *)(d_x + 185 * ad_GRAD_MAX), x[185], (const double *)(d_x + 186 * ad_GRAD_MAX), x[187], (const double *)(d_x + 186 * ad_GRAD_MAX), x[186], (const double *)(d_x + 187 * ad_GRAD_MAX), x[188], (const double *)(d_x + 187 * ad_GRAD_MAX), x[187], (const double *)(d_x + 188 * ad_GRAD_MAX), x[189], (const double *)(d_x + 188 * ad_GRAD_MAX), x[188], (const double *)(d_x + 189 * ad_GRAD_MAX), x[190], (const double *)(d_x + 189 * ad_GRAD_MAX), x[189], (const double *)(d_x + 190 * ad_GRAD_MAX), x[191], (const double *)(d_x + 190 * ad_GRAD_MAX), x[190], (const double *)(d_x + 191 * ad_GRAD_MAX), x[192], (const double *)(d_x + 191 * ad_GRAD_MAX), x[191], (const double *)(d_x + 192 * ad_GRAD_MAX), x[193], (const double *)(d_x + 192 * ad_GRAD_MAX), x[192], (const double *)(d_x + 193 * ad_GRAD_MAX), x[194], (const double *)(d_x + 193 * ad_GRAD_MAX), x[193], (const double *)(d_x + 194 * ad_GRAD_MAX), x[195], (const double *)(d_x + 194 * ad_GRAD_MAX), x[194], (const double *)(d_x + 195 * ad_GRAD_MAX), x[196], (const double *)(d_x + 195 * ad_GRAD_MAX), x[195], (const double *)(d_x + 196 * ad_GRAD_MAX), x[197], (const double *)(d_x + 196 * ad_GRAD_MAX), x[196], (const double *)(d_x + 197 * ad_GRAD_MAX), x[198], (const double *)(d_x + 197 * ad_GRAD_MAX), x[197], (const double *)(d_x + 198 * ad_GRAD_MAX), x[199], (const double *)(d_x + 198 * ad_GRAD_MAX), x[198], (const double *)(d_x + 199 * ad_GRAD_MAX), x[200], (const double *)(d_x + 199 * ad_GRAD_MAX), x[199], (const double *)(d_x + 200 * ad_GRAD_MAX), x[201], (const double *)(d_x + 200 * ad_GRAD_MAX), x[200], (const double *)(d_x + 201 * ad_GRAD_MAX), x[202], (const double *)(d_x + 201 * ad_GRAD_MAX), x[201], (const double *)(d_x + 202 * ad_GRAD_MAX), x[203], (const double *)(d_x + 202 * ad_GRAD_MAX), x[202], (const double *)(d_x + 203 * ad_GRAD_MAX), x[204], (const double *)(d_x + 203 * ad_GRAD_MAX), x[203], (const double *)(d_x + 204 * ad_GRAD_MAX), x[205], (const double *)(d_x + 204 * ad_GRAD_MAX), x[204], (const double *)(d_x + 205 * ad_GRAD_MAX), x[206], (const double *)(d_x + 205 * ad_GRAD_MAX), x[205], (const double *)(d_x + 206 * ad_GRAD_MAX), x[207], (const double *)(d_x + 206 * ad_GRAD_MAX), x[206], (const double *)(d_x + 207 * ad_GRAD_MAX), x[208], (const double *)(d_x + 207 * ad_GRAD_MAX), x[207], (const double *)(d_x + 208 * ad_GRAD_MAX), x[209], (const double *)(d_x + 208 * ad_GRAD_MAX), x[208], (const double *)(d_x + 209 * ad_GRAD_MAX), x[210], (const double *)(d_x + 209 * ad_GRAD_MAX), x[209], (const double *)(d_x + 210 * ad_GRAD_MAX), x[211], (const double *)(d_x + 210 * ad_GRAD_MAX), x[210], (const double *)(d_x + 211 * ad_GRAD_MAX), x[212], (const double *)(d_x + 211 * ad_GRAD_MAX), x[211], (const double *)(d_x + 212 * ad_GRAD_MAX), x[213], (const double *)(d_x + 212 * ad_GRAD_MAX), x[212], (const double *)(d_x + 213 * ad_GRAD_MAX), x[214], (const double *)(d_x + 213 * ad_GRAD_MAX), x[213], (const double *)(d_x + 214 * ad_GRAD_MAX), x[215], (const double *)(d_x + 214 * ad_GRAD_MAX), x[214], (const double *)(d_x + 215 * ad_GRAD_MAX), x[216], (const double *)(d_x + 215 * ad_GRAD_MAX), x[215], (const double *)(d_x + 216 * ad_GRAD_MAX), x[217], (const double *)(d_x + 216 * ad_GRAD_MAX), x[216], (const double *)(d_x + 217 * ad_GRAD_MAX), x[218], (const double *)(d_x + 217 * ad_GRAD_MAX), x[217], (const double *)(d_x + 218 * ad_GRAD_MAX), x[219], (const double *)(d_x + 218 * ad_GRAD_MAX), x[218], (const double *)(d_x + 219 * ad_GRAD_MAX), x[220], (const double *)(d_x + 219 * ad_GRAD_MAX), x[219], (const double *)(d_x + 220 * ad_GRAD_MAX), x[221], (const double *)(d_x + 220 * ad_GRAD_MAX), x[220], (const double *)(d_x + 221 * ad_GRAD_MAX), x[222], (const double *)(d_x + 221 * ad_GRAD_MAX), x[221], (const double *)(d_x + 222 * ad_GRAD_MAX), x[223], (const double *)(d_x + 222 * ad_GRAD_MAX), x[222], (const double *)(d_x + 223 * ad_GRAD_MAX), x[224], (const double *)(d_x + 223 * ad_GRAD_MAX), x[223], (const double *)(d_x + 224 * ad_GRAD_MAX), x[225], (const double *)(d_x + 224 * ad_GRAD_MAX), x[224], (const double *)(d_x + 225 * ad_GRAD_MAX), x[226], (const double *)(d_x + 225 * ad_GRAD_MAX), x[225], (const double *)(d_x + 226 * ad_GRAD_MAX), x[227], (const double *)(d_x + 226 * ad_GRAD_MAX), x[226], (const double *)(d_x + 227 * ad_GRAD_MAX), x[228], (const double *)(d_x + 227 * ad_GRAD_MAX), x[227], (const double *)(d_x + 228 * ad_GRAD_MAX), x[229], (const double *)(d_x + 228 * ad_GRAD_MAX), x[228], (const double *)(d_x + 229 * ad_GRAD_MAX), x[230], (const double *)(d_x + 229 * ad_GRAD_MAX), x[229], (const double *)(d_x + 230 * ad_GRAD_MAX), x[231], (const double *)(d_x + 230 * ad_GRAD_MAX), x[230], (const double *)(d_x + 231 * ad_GRAD_MAX), x[232], (const double *)(d_x + 231 * ad_GRAD_MAX), x[231], (const double *)(d_x + 232 * ad_GRAD_MAX), x[233], (const double *)(d_x + 232 * ad_GRAD_MAX), x[232], (const double *)(d_x + 233 * ad_GRAD_MAX), x[234], (const double *)(d_x + 233 * ad_GRAD_MAX), x[233], (const double *)(d_x + 234 * ad_GRAD_MAX), x[235], (const double *)(d_x + 234 * ad_GRAD_MAX), x[234], (const double *)(d_x + 235 * ad_GRAD_MAX), x[236], (const double *)(d_x + 235 * ad_GRAD_MAX), x[235], (const double *)(d_x + 236 * ad_GRAD_MAX), x[237], (const double *)(d_x + 236 * ad_GRAD_MAX), x[236], (const double *)(d_x + 237 * ad_GRAD_MAX), x[238], (const double *)(d_x + 237 * ad_GRAD_MAX), x[237], (const double *)(d_x + 238 * ad_GRAD_MAX), x[239], (const double *)(d_x + 238 * ad_GRAD_MAX), x[238], (const double *)(d_x + 239 * ad_GRAD_MAX), x[240], (const double *)(d_x + 239 * ad_GRAD_MAX), x[239], (const double *)(d_x + 240 * ad_GRAD_MAX), x[241], (const double *)(d_x + 240 * ad_GRAD_MAX), x[240], (const double *)(d_x + 241 * ad_GRAD_MAX), x[242], (const double *)(d_x + 241 * ad_GRAD_MAX), x[241], (const double *)(d_x + 242 * ad_GRAD_MAX), x[243], (const double *)(d_x + 242 * ad_GRAD_MAX), x[242], (const double *)(d_x + 243 * ad_GRAD_MAX), x[244], (const double *)(d_x + 243 * ad_GRAD_MAX), x[243], (const double *)(d_x + 244 * ad_GRAD_MAX), x[245], (const double *)(d_x + 244 * ad_GRAD_MAX), x[244], (const double *)(d_x + 245 * ad_GRAD_MAX), x[246], (const double *)(d_x + 245 * ad_GRAD_MAX), x[245], (const double *)(d_x + 246 * ad_GRAD_MAX), x[247], (const double *)(d_x + 246 * ad_GRAD_MAX), x[246], (const double *)(d_x + 247 * ad_GRAD_MAX), x[248], (const double *)(d_x + 247 * ad_GRAD_MAX), x[247], (const double *)(d_x + 248 * ad_GRAD_MAX), x[249], (const double *)(d_x + 248 * ad_GRAD_MAX), x[248], (const double *)(d_x + 249 * ad_GRAD_MAX), x[250], (const double *)(d_x + 249 * ad_GRAD_MAX), x[249], (const double *)(d_x + 250 * ad_GRAD_MAX), x[251], (const double *)(d_x + 250 * ad_GRAD_MAX), x[250], (const double *)(d_x + 251 * ad_GRAD_MAX), x[252], (const double *)(d_x + 251 * ad_GRAD_MAX), x[251], (const double *)(d_x + 252 * ad_GRAD_MAX), x[253], (const double *)(d_x + 252 * ad_GRAD_MAX), x[252], (const double *)(d_x + 253 * ad_GRAD_MAX), x[254], (const double *)(d_x + 253 * ad_GRAD_MAX), x[253], (const double *)(d_x + 254 * ad_GRAD_MAX), x[255], (const double *)(d_x + 254 * ad_GRAD_MAX), x[254], (const double *)(d_x + 255 * ad_GRAD_MAX), x[256], (const double *)(d_x + 255 * ad_GRAD_MAX), x[255], (const double *)(d_x + 256 * ad_GRAD_MAX), x[257], (const double *)(d_x + 256 * ad_GRAD_MAX), x[256], (const double *)(d_x + 257 * ad_GRAD_MAX), x[258], (const double *)(d_x + 257 * ad_GRAD_MAX), x[257], (const double *)(d_x + 258 * ad_GRAD_MAX), x[259], (const double *)(d_x + 258 * ad_GRAD_MAX), x[258], (const double *)(d_x + 259 * ad_GRAD_MAX), x[260], (const double *)(d_x + 259 * ad_GRAD_MAX), x[259], (const double *)(d_x + 260 * ad_GRAD_MAX), x[261], (const double *)(d_x + 260 * ad_GRAD_MAX), x[260], (const double *)(d_x + 261 * ad_GRAD_MAX), x[262], (const double *)(d_x + 261 * ad_GRAD_MAX), x[261], (const double *)(d_x + 262 * ad_GRAD_MAX), x[263], (const double *)(d_x + 262 * ad_GRAD_MAX), x[262], (const double *)(d_x + 263 * ad_GRAD_MAX), x[264], (const double *)(d_x + 263 * ad_GRAD_MAX), x[263], (const double *)(d_x + 264 * ad_GRAD_MAX), x[265], (const double *)(d_x + 264 * ad_GRAD_MAX), x[264], (const double *)(d_x + 265 * ad_GRAD_MAX), x[266], (const double *)(d_x + 265 * ad_GRAD_MAX), x[265], (const double *)(d_x + 266 * ad_GRAD_MAX), x[267], (const double *)(d_x + 266 * ad_GRAD_MAX), x[266], (const double *)(d_x + 267 * ad_GRAD_MAX), x[268], (const double *)(d_x + 267 * ad_GRAD_MAX), x[267], (const double *)(d_x + 268 * ad_GRAD_MAX), x[269], (const double *)(d_x + 268 * ad_GRAD_MAX), x[268], (const double *)(d_x + 269 * ad_GRAD_MAX), x[270], (const double *)(d_x + 269 * ad_GRAD_MAX), x[269], (const double *)(d_x + 270 * ad_GRAD_MAX), x[271], (const double *)(d_x + 270 * ad_GRAD_MAX), x[270], (const double *)(d_x + 271 * ad_GRAD_MAX), x[272], (const double *)(d_x + 271 * ad_GRAD_MAX), x[271], (const double *)(d_x + 272 * ad_GRAD_MAX), x[273], (const double *)(d_x + 272 * ad_GRAD_MAX), x[272], (const double *)(d_x + 273 * ad_GRAD_MAX), x[274], (const double *)(d_x + 273 * ad_GRAD_MAX), x[273], (const double *)(d_x + 274 * ad_GRAD_MAX), x[275], (const double *)(d_x + 274 * ad_GRAD_MAX), x[274], (const double *)(d_x + 275 * ad_GRAD_MAX), x[276], (const double *)(d_x + 275 * ad_GRAD_MAX), x[275], (const double *)(d_x + 276 * ad_GRAD_MAX), x[277], (const double *)(d_x + 276 * ad_GRAD_MAX), x[276], (const double *)(d_x + 277 * ad_GRAD_MAX), x[278], (const double *)(d_x + 277 * ad_GRAD_MAX), x[277], (const double *)(d_x + 278 * ad_GRAD_MAX), x[279], (const double *)(d_x + 278 * ad_GRAD_MAX), x[278], (const double *)(d_x + 279 * ad_GRAD_MAX), x[280], (const double *)(d_x + 279 * ad_GRAD_MAX), x[279], (const double *)(d_x + 280 * ad_GRAD_MAX), x[281], (const double *)(d_x + 280 * ad_GRAD_MAX), x[280], (const double *)(d_x + 281 * ad_GRAD_MAX), x[282], (const double *)(d_x + 281 * ad_GRAD_MAX), x[281], (const double *)(d_x + 282 * ad_GRAD_MAX), x[283], (const double *)(d_x + 282 * ad_GRAD_MAX), x[282], (const double *)(d_x + 283 * ad_GRAD_MAX), x[284], (const double *)(d_x + 283 * ad_GRAD_MAX), x[283], (const double *)(d_x + 284 * ad_GRAD_MAX), x[285], (const double *)(d_x + 284 * ad_GRAD_MAX), x[284], (const double *)(d_x + 285 * ad_GRAD_MAX), x[286], (const double *)(d_x + 285 * ad_GRAD_MAX), x[285], (const double *)(d_x + 286 * ad_GRAD_MAX), x[287], (const double *)(d_x + 286 * ad_GRAD_MAX), x[286], (const double *)(d_x + 287 * ad_GRAD_MAX), x[288], (const double *)(d_x + 287 * ad_GRAD_MAX), x[287], (const double *)(d_x + 288 * ad_GRAD_MAX), x[289], (const double *)(d_x + 288 * ad_GRAD_MAX), x[288], (const double *)(d_x + 289 * ad_GRAD_MAX), x[290], (const double *)(d_x + 289 * ad_GRAD_MAX), x[289], (const double *)(d_x + 290 * ad_GRAD_MAX), x[291], (const double *)(d_x + 290 * ad_GRAD_MAX), x[290], (const double *)(d_x + 291 * ad_GRAD_MAX), x[292], (const double *)(d_x + 291 * ad_GRAD_MAX), x[291], (const double *)(d_x + 292 * ad_GRAD_MAX), x[293], (const double *)(d_x + 292 * ad_GRAD_MAX), x[292], (const double *)(d_x + 293 * ad_GRAD_MAX), x[294], (const double *)(d_x + 293 * ad_GRAD_MAX), x[293], (const double *)(d_x + 294 * ad_GRAD_MAX), x[295], (const double *)(d_x + 294 * ad_GRAD_MAX), x[294], (const double *)(d_x + 295 * ad_GRAD_MAX), x[296], (const double *)(d_x + 295 * ad_GRAD_MAX), x[295], (const double *)(d_x + 296 * ad_GRAD_MAX), x[297], (const double *)(d_x + 296 * ad_GRAD_MAX), x[296], (const double *)(d_x + 297 * ad_GRAD_MAX), x[298], (const double *)(d_x + 297 * ad_GRAD_MAX), x[297], (const double *)(d_x + 298 * ad_GRAD_MAX), x[299], (const double *)(d_x + 298 * ad_GRAD_MAX), x[298], (const double *)(d_x + 299 * ad_GRAD_MAX), x[300], (const double *)(d_x + 299 * ad_GRAD_MAX), x[299], (const double *)(d_x + 300 * ad_GRAD_MAX));
        /* The value was finished before the call above wrote to d_return, so it rests only on x as
           it was on entry. Caller and callee share no other output: the value goes out by return
           and the derivative through the pointer. */
        ad_r0 = ad_loc_598;
    } return ad_r0; }
}
