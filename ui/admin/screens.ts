// The administration area's chunk: everything reachable from here loads
// together, the first time an administration route is shown.
export { UserAdminScreen } from './users/UserAdminScreen';
export { ActivityLogScreen } from './log/ActivityLogScreen';
export { PolicyAdminScreen } from './policies/PolicyAdminScreen';
export { PolicyCreateForm, PolicyEditForm, PolicyItemCreateForm, PolicyItemEditForm } from './policies/PolicyForms';
export { CourseAdminScreen } from './courses/CourseAdminScreen';
export { CourseCreateForm } from './courses/CourseCreateForm';
export { EpisodeAdminScreen } from './episodes/EpisodeAdminScreen';
export { EpisodeCreateForm } from './episodes/EpisodeCreateForm';
export { ReviewModerationScreen } from './reviews/ReviewModerationScreen';
